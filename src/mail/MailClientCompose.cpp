/*
 * Builds the command line for the desktop mail launcher and runs it, waiting until it ends; the
 * outcome becomes an integer that is shown to the user whenever it is not 0. MailClientArguments
 * builds the arguments. runLauncher finds the launcher on PATH, waits for it in a local event
 * loop, and maps a missing or crashed launcher to NotStarted.
 */
#include "MailClientCompose.h"

#include "MailLog.h"
#include "Prompter.h"
#include "TranslateText.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList MailClientArguments(const QString& subject, const QString& body,
                                const QStringList& attachments, const QStringList& addresses)
{
    // An empty subject or body adds no option: subject "Hi", no body, one attachment and one
    // address give --utf8 --subject Hi --attach <absolute path> <address>.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    for (const QString& path : attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    arguments << addresses;
    return arguments;
}

namespace {

int runLauncher(const QStringList& arguments)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (launcher.isEmpty()) {
        qCWarning(lcMail) << "No xdg-email on the PATH: the mail program cannot be opened";
        return MailClientResult::NotStarted;
    }
    QProcess process;
    // The launcher's output goes to this process's own output channels.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    // finished ends the wait; of the errors only FailedToStart does, because a process that never
    // started emits no finished.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(launcher, arguments);
    // When the process is already not running, the loop is skipped, so it does not wait for
    // signals that have already been sent.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A crash counts as not started; a normal exit returns its exit code, whatever that code is.
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit) {
        qCWarning(lcMail) << "The mail launcher" << launcher << "did not run:"
                          << process.errorString();
        return MailClientResult::NotStarted;
    }
    if (process.exitCode() != 0)
        qCWarning(lcMail) << "The mail launcher ended with code" << process.exitCode();
    return process.exitCode();
}

} // namespace

int SendMailThroughMailClient(const QString& subject, const QString& body,
                              const QStringList& attachments, const QStringList& addresses,
                              const QStringList& names, const QString& senderAddress,
                              const QString& senderName, Prompter* prompter)
{
    if (!senderAddress.isEmpty())
        qCDebug(lcMail) << "The mail program sends as its own account, not as" << senderName
                        << senderAddress;
    if (!names.isEmpty())
        qCDebug(lcMail) << "The mail program is given addresses only," << names.size()
                        << "display names left out";
    const int result = runLauncher(MailClientArguments(subject, body, attachments, addresses));
    // With a null prompter nothing is shown, and the code is still returned.
    if (result != MailClientResult::Sent && prompter)
        prompter->error(TranslateText(QStringLiteral("Error sending mail")) + QStringLiteral(" (") +
                        QString::number(result) + QStringLiteral(")."));
    return result;
}
