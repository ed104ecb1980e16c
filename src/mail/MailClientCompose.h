#pragma once

#include <QString>
#include <QStringList>

class Prompter;

// What the desktop's mail program made of a message handed to it.
namespace MailClientResult {
inline constexpr int Sent = 0;
inline constexpr int NotStarted = -1; // no mail launcher, or it crashed
} // namespace MailClientResult

// Opens the desktop's mail program (through "xdg-email", started directly, never through a
// shell) on a new message with the subject, body, attachments and "To" recipients given; the
// user sends it from there. Waits for the launcher while the windows keep repainting. Answers
// 0 when the launcher took the message, -1 when it could not run, otherwise its exit code
// (1 bad arguments, 2 a file missing, 3 no mail program, 4 the program failed, 5 a file that
// cannot be read); every answer but 0 is shown as "Error sending mail (<code>)." The launcher
// knows neither display names nor a sender, so those stay in the log; it cannot tell that the
// user closed the message unsent either.
int SendMailThroughMailClient(const QString& subject, const QString& body,
                              const QStringList& attachments, const QStringList& addresses,
                              const QStringList& names, const QString& senderAddress,
                              const QString& senderName, Prompter* prompter);

// The arguments given to the launcher for such a message.
QStringList MailClientArguments(const QString& subject, const QString& body,
                                const QStringList& attachments, const QStringList& addresses);
