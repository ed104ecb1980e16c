#pragma once

// The real servers the e-mail tests talk to on 127.0.0.1: an SMTP server (aiosmtpd) that keeps
// what it receives, a name server (dnsmasq) with the test's records, and a stand-in for the
// desktop's mail launcher that records its arguments.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <sys/prctl.h>

// A server the test starts ends with the test, even when the test process dies.
inline void endWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

struct ReceivedMail {
    QString from;
    QStringList to;
    QByteArray content;
};

class SmtpSink {
public:
    ~SmtpSink() { stop(); }
    // Answers what went wrong, or an empty text.
    QString start(const QStringList& options = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endWithTheTest(m_process);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(SMTP_SINK_SCRIPT), QStringLiteral("--dir"),
                                    m_dir.path()} +
                            options);
        if (!m_process.waitForReadyRead(15000))
            return QStringLiteral("the SMTP server did not start");
        m_port = m_process.readLine().trimmed().toUShort();
        return m_port ? QString() : QStringLiteral("the SMTP server named no port");
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    quint16 port() const { return m_port; }
    QList<ReceivedMail> received() const
    {
        QList<ReceivedMail> mails;
        for (int n = 1;; ++n) {
            QFile envelope(m_dir.filePath(QString::number(n) + QStringLiteral(".json")));
            QFile content(m_dir.filePath(QString::number(n) + QStringLiteral(".eml")));
            if (!envelope.open(QIODevice::ReadOnly) || !content.open(QIODevice::ReadOnly))
                return mails;
            const QJsonObject json = QJsonDocument::fromJson(envelope.readAll()).object();
            ReceivedMail mail{json[QLatin1String("from")].toString(), {}, content.readAll()};
            for (const auto& to : json[QLatin1String("to")].toArray())
                mail.to << to.toString();
            mails << mail;
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// dnsmasq answering for the test domains only, as their authority (no upstream):
//   mail.test    MX 5 dead.mail.test (127.0.0.3, nobody listens), MX 10 mx1.mail.test
//   aonly.test   no MX, A 127.0.0.1
//   down.test    MX 10 dead.mail.test only
class TestNameServer {
public:
    ~TestNameServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString start()
    {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port for the name server");
        m_port = probe.localPort();
        probe.close();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        endWithTheTest(m_process);
        m_process.start(QStringLiteral("dnsmasq"),
                        {QStringLiteral("--keep-in-foreground"), QStringLiteral("--no-resolv"),
                         QStringLiteral("--no-hosts"), QStringLiteral("--no-poll"),
                         QStringLiteral("--local=/test/"), // answers for .test alone
                         QStringLiteral("--conf-file=/dev/null"),
                         QStringLiteral("--listen-address=127.0.0.1"),
                         QStringLiteral("--bind-interfaces"),
                         QStringLiteral("--port=") + QString::number(m_port),
                         QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
                         QStringLiteral("--log-facility=") + m_dir.filePath(QStringLiteral("log")),
                         QStringLiteral("--user=") + qEnvironmentVariable("USER", "root"),
                         QStringLiteral("--mx-host=mail.test,dead.mail.test,5"),
                         QStringLiteral("--mx-host=mail.test,mx1.mail.test,10"),
                         QStringLiteral("--mx-host=down.test,dead.mail.test,10"),
                         QStringLiteral("--host-record=mx1.mail.test,127.0.0.1"),
                         QStringLiteral("--host-record=dead.mail.test,127.0.0.3"),
                         QStringLiteral("--host-record=aonly.test,127.0.0.1")});
        if (!m_process.waitForStarted(5000))
            return QStringLiteral("dnsmasq did not start");
        // Ready once it holds the port.
        const bool listening = QTest::qWaitFor(
            [this] {
                QUdpSocket taken;
                return m_process.state() == QProcess::Running &&
                       !taken.bind(QHostAddress::LocalHost, m_port);
            },
            10000);
        return listening ? QString() : QStringLiteral("dnsmasq did not listen");
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// An "xdg-email" first on the PATH that writes its arguments, one per line, and exits with the
// code the test asks for.
class StandInMailLauncher {
public:
    StandInMailLauncher()
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$0.args\"\n"
                     "exit $(cat \"$0.code\" 2>/dev/null || echo 0)\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~StandInMailLauncher() { qputenv("PATH", m_path); }
    void exitWith(int code)
    {
        QFile file(m_dir.filePath(QStringLiteral("xdg-email.code")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::number(code));
    }
    // The arguments of the last run; none when it did not run.
    QStringList arguments() const
    {
        QFile file(m_dir.filePath(QStringLiteral("xdg-email.args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
    bool ran() const { return QFile::exists(m_dir.filePath(QStringLiteral("xdg-email.args"))); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};
