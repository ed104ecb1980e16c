#pragma once

#include <QString>
#include <memory>

// The sender of one received message, as its headers give it.
struct MailEnvelope {
    // The Message-ID without its angle brackets; a message without a usable one gets an
    // identifier made from its Date, From and Subject headers, the same on every read.
    QString messageId;
    QString senderName; // RFC 2047 encoded words decoded; empty when the header has none
    QString senderAddress;
};

// The messages the desktop's mail program has received, read one envelope at a time in the
// order the store keeps them: an mbox file, or a Maildir directory whose messages go by the
// delivery order their file names give. Only headers are looked at, and nothing is held in
// memory but the message being read.
class MailStore {
public:
    enum class Read {
        Message,    // the envelope is filled
        Unreadable, // this message could not be read; the next one may be
        End,
    };

    virtual ~MailStore() = default;
    virtual Read next(MailEnvelope& envelope) = 0;
};

// Opens the store at `path`, or answers why it cannot be read (translated, for the user).
std::unique_ptr<MailStore> OpenMailStore(const QString& path, QString& failure);
