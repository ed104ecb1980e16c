/*
 * Starts a headless Chromium with a throwaway profile and talks to it over two pipes in its
 * DevTools protocol, one NUL-terminated JSON message per command and per answer. The constructor
 * opens a page and attaches to it, and later calls tag their messages with that session; started()
 * is true only when attaching gave a session id. call() sends one numbered command and reads
 * answers until its own id comes back, dropping the rest.
 */
#include "HeadlessChromium.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

HeadlessChromium::HeadlessChromium()
{
    // The browser reads commands from its descriptor 3 and writes answers to 4.
    int commands[2];
    int answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("no pipes");
        return;
    }
    // pipe2 with O_CLOEXEC keeps all four ends out of the child; dup2 in the child makes copies at
    // 3 and 4 without that flag, so only those two survive the exec.
    m_process.setChildProcessModifier([commands, answers] {
        dup2(commands[0], 3);
        dup2(answers[1], 4);
    });
    // Its complaints about the missing desktop bus would bury the test's own messages.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(
        QStringLiteral("chromium"),
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
         QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
         QStringLiteral("--disable-dev-shm-usage"), QStringLiteral("--remote-debugging-pipe"),
         QStringLiteral("--window-size=800,600"),
         QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
    // The parent drops the child's ends, so a read on m_fromBrowser sees end of file once the
    // browser exits instead of waiting out the deadline.
    close(commands[0]);
    close(answers[1]);
    m_toBrowser = commands[1];
    m_fromBrowser = answers[0];
    if (!m_process.waitForStarted(10000)) {
        m_failure = QStringLiteral("chromium did not start: ") + m_process.errorString();
        return;
    }
    // A failed call answers an empty object, so a missing target id ends in an empty session and
    // the failure below.
    const QString target =
        call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}})["targetId"]
            .toString();
    m_session = call(QStringLiteral("Target.attachToTarget"),
                     {{"targetId", target}, {"flatten", true}})["sessionId"]
                    .toString();
    if (m_session.isEmpty())
        m_failure = QStringLiteral("no page to drive");
}

HeadlessChromium::~HeadlessChromium()
{
    // Closing the command pipe first gives the browser end of file; terminate() then sends
    // SIGTERM, and kill follows after 10 s.
    if (m_toBrowser >= 0)
        close(m_toBrowser);
    if (m_fromBrowser >= 0)
        close(m_fromBrowser);
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QJsonObject HeadlessChromium::call(const QString& method, const QJsonObject& params,
                                   const QString& session)
{
    const int id = m_nextId++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty())
        message["sessionId"] = session;
    // The trailing NUL is what separates messages on the pipe.
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
    if (write(m_toBrowser, bytes.constData(), size_t(bytes.size())) != bytes.size())
        return {};
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        qsizetype end;
        // m_received keeps a partly read message across loops and calls. Events carry no id, so
        // toInt() gives 0, which never matches because ids start at 1.
        while ((end = m_received.indexOf('\0')) >= 0) {
            const QJsonObject answer = QJsonDocument::fromJson(m_received.left(end)).object();
            m_received.remove(0, end + 1);
            if (answer["id"].toInt() == id)
                return answer["result"].toObject();
        }
        pollfd ready{m_fromBrowser, POLLIN, 0};
        // poll waits only for what is left of the 30 s; a timeout or error ends the call with an
        // empty object.
        if (poll(&ready, 1, int(deadline.remainingTime())) <= 0)
            break;
        char buffer[65536];
        const ssize_t count = read(m_fromBrowser, buffer, sizeof buffer);
        if (count <= 0)
            break;
        m_received.append(buffer, count);
    }
    return {};
}

QVariant HeadlessChromium::evaluate(const QString& expression)
{
    const QJsonObject result = call(
        QStringLiteral("Runtime.evaluate"),
        {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, m_session);
    if (result.contains("exceptionDetails"))
        return {};
    return result["result"].toObject()["value"].toVariant();
}

bool HeadlessChromium::waitFor(const QString& expression)
{
    // Each check is one evaluate, which can itself wait up to 30 s; an invalid value counts as
    // false.
    return QTest::qWaitFor([&] { return evaluate(expression).toBool(); }, 20000);
}

QByteArray HeadlessChromium::screenshot()
{
    const QJsonObject shot =
        call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}, m_session);
    return QByteArray::fromBase64(shot["data"].toString().toLatin1());
}
