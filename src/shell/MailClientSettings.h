#pragma once

#include <QString>

// Where the desktop's mail program keeps what this program reads from it. The settings file's
// 21 lines are fixed, so these live beside it in "MailClient.ini".
struct MailClientSettings {
    static inline const QString FileName = QStringLiteral("MailClient.ini");
    QString addressBookFile; // a vCard file
    QString messageStore;    // the received messages: an mbox file or a Maildir directory
};

MailClientSettings readMailClientSettings();
// Answers whether the file was written.
bool writeMailClientSettings(const MailClientSettings& settings);
