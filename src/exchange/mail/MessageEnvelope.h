#pragma once

#include "MailStore.h"

typedef struct _GMimeMessage GMimeMessage;

// The envelope of a parsed message; the sender address stays empty when the From header
// names no mailbox.
MailEnvelope ReadEnvelope(GMimeMessage* message);

// GMime is set up once for the whole program, on first use.
void EnsureGMime();
