#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The stand-in for the online service (stand_in_service.py): HTTPS on 127.0.0.1 with a
// certificate of a test CA made here with openssl. Accounts, groups and contacts are put in
// through `send`; `requests` tells what the client sent.
class StandInService {
public:
    StandInService();
    ~StandInService();

    // Makes the CA and the server's certificate and starts the server. Answers what went
    // wrong, or an empty text.
    QString start();
    quint16 port() const { return m_port; }
    // The domain the client is to use: "127.0.0.1:<port>".
    QString domain() const;
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // A CA of its own that never signed the server's certificate.
    QString strangerCaFile() const { return m_dir.filePath(QStringLiteral("stranger.pem")); }

    // Writes "OnlineService.ini" into `programDirectory`, pointing the client here.
    void writeSettings(const QString& programDirectory, bool trusted = true) const;

    // One order of the control protocol; its answer.
    QJsonValue send(const QJsonObject& order);
    // Every request so far, decoded: {"fields": {...}, "files": [...], "body", "cookie", ...}.
    QJsonArray requests();
    void account(const QString& user, const QString& password, const QString& email = {});
    QString group(const QString& user, const QString& name);
    void misbehave(const QString& command, const QString& how, int nth = 1, int seconds = 30);

private:
    bool openssl(const QStringList& arguments);

    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
};
