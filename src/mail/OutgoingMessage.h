#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct MailRecipient {
    QString address;
    QString name; // empty: the message names the bare address
};

// A message as the e-mail window composes it.
struct OutgoingMessage {
    QString senderAddress;
    QList<MailRecipient> recipients; // in row order
    QString subject;
    QString body;
    QStringList attachments; // file paths, in row order
};
