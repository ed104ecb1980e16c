/*
 * Catches errors thrown out of event delivery so they do not end the program. notify wraps
 * QApplication::notify; a TableError or any other std::exception is logged and shown through the
 * prompter when one is set. Each pending error text then follows, and the event counts as not
 * handled.
 */
#include "GuardedApplication.h"

#include "Prompter.h"
#include "TableError.h"
#include "TranslateText.h"
#include "UiLog.h"

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void GuardedApplication::setPrompter(Prompter* prompter)
{
    // The static setters find the running instance with dynamic_cast, so callers need no pointer
    // to the application object.
    if (auto* guarded = dynamic_cast<GuardedApplication*>(QCoreApplication::instance()))
        guarded->m_prompter = prompter;
}

void GuardedApplication::setPendingErrors(std::function<QStringList()> pendingErrors)
{
    if (auto* guarded = dynamic_cast<GuardedApplication*>(QCoreApplication::instance()))
        guarded->m_pendingErrors = std::move(pendingErrors);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TableError& error) {
        report(error.message());
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void GuardedApplication::report(const QString& detail)
{
    qCCritical(lcUi) << "An operation stopped with an error:" << detail;
    if (m_prompter)
        m_prompter->error(TranslateText(QStringLiteral("The operation could not be completed:")) +
                          QLatin1Char('\n') + detail);
    if (!m_pendingErrors)
        return;
    for (const QString& pending : m_pendingErrors()) {
        qCCritical(lcUi) << "Also pending:" << pending;
        if (m_prompter)
            m_prompter->error(pending);
    }
}
