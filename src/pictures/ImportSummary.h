#pragma once

#include <QString>
#include <functional>

// The messages closing the import panel. `translate` turns each English piece into the
// user's language; absent, the pieces stay English.
using TranslateFunction = std::function<QString(const QString&)>;

// A bulk picture import: how many contacts got pictures, and how many files were already
// present or invalid.
QString ImportSummaryText(qint32 scanned, qint32 existing, qint32 invalid,
                          const TranslateFunction& translate = {});

// An import of e-mail senders: how many contacts came from how many received messages (or
// from the address book), and how many senders were already present or entries invalid.
enum class SenderSource { ReceivedMessages, AddressBook };
QString SenderImportSummaryText(SenderSource source, qint32 scanned, qint32 existing,
                                qint32 invalid, const TranslateFunction& translate = {});
