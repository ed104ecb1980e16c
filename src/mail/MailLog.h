#pragma once

#include <QLoggingCategory>

// Messages of the e-mail senders: look-ups, SMTP dialogues that failed and the mail program's
// answers. Message bodies and attachments never reach this category.
Q_DECLARE_LOGGING_CATEGORY(lcMail)
