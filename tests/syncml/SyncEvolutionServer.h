#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A SyncEvolution SyncML server on 127.0.0.1, started through the project's script, holding
// its cards one per file in `bookPath()`. Stopped with the object.
class SyncEvolutionServer {
public:
    // The address book is the server's database `database`.
    SyncEvolutionServer(const QString& user, const QString& password,
                        const QString& database = QStringLiteral("contacts"));
    ~SyncEvolutionServer();

    bool started() const { return !m_url.isEmpty(); }
    QString url() const { return m_url; }
    QString bookPath() const { return m_dir.filePath(QStringLiteral("book")); }
    // Every card the server holds, by file name.
    QMap<QString, QString> cards() const;
    QString log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_url;
};
