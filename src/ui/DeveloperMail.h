#pragma once

class ClickableLabel;
class QString;
class QWidget;

// Opens the desktop's mail program on a new message to the developers, with the subject and
// the recipient's name given; nothing is sent until the user sends it. A desktop without a
// mail program is logged.
void ComposeMessageToDevelopers(const QString& subject, const QString& recipientName);

// A label drawn as a link that opens such a message when clicked.
ClickableLabel* DeveloperMailLabel(const char* objectName, const QString& caption,
                                   const QString& subject, const QString& recipientName,
                                   QWidget* parent);
