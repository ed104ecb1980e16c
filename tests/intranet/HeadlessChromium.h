#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// Debian's Chromium without a window, driven through its DevTools protocol over a pipe: one
// page, JavaScript evaluated in it, screenshots taken of it.
class HeadlessChromium {
public:
    HeadlessChromium();
    ~HeadlessChromium();

    bool started() const { return !m_session.isEmpty(); }
    // Why it did not start.
    const QString& failure() const { return m_failure; }

    // Evaluates the expression in the page (promises awaited); an invalid value on error.
    QVariant evaluate(const QString& expression);
    // Evaluates the expression until it answers true, up to 20 s.
    bool waitFor(const QString& expression);
    // The page as PNG bytes.
    QByteArray screenshot();

private:
    QJsonObject call(const QString& method, const QJsonObject& params = {},
                     const QString& session = {});

    QTemporaryDir m_profile;
    QProcess m_process;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    QByteArray m_received;
    int m_nextId = 1;
    QString m_session;
    QString m_failure;
};
