#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running copy per executable: a lock file and a local server, both named after the
// executable's full path, so a copy of the program in another directory runs on its own.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // `executablePath` names the instance; the program passes its own executable.
    explicit InstanceGuard(const QString& executablePath, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Answers true when another copy already runs: it has been asked to come to the front
    // and this process must stop. Answers false when this process is now the registered one.
    bool CheckPrevious();

signals:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    void askRunningCopyToActivate() const;

    QString m_key;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
