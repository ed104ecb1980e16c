#pragma once

#include "MailExchangers.h"
#include "OutgoingMessage.h"
#include "SmtpDelivery.h"

#include <QString>
#include <atomic>

// Where the service path looks for mail servers and how it talks to them.
struct MailRoute {
    NameServer nameServer;
    int smtpPort = 25;
    int lookupTimeoutSeconds = 5;
    SmtpTimeouts timeouts;
};

// What a delivery reports while it runs, read from another thread.
struct DeliveryProgress {
    std::atomic<qint64> sent{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false}; // set to stop: the transfer ends, no candidate follows
};

struct DeliveryOutcome {
    QString failure;     // empty when a server took the message
    QStringList refused; // recipients the accepting server turned down
};

// Delivers the message to the mail servers of `address`'s domain: its mail exchangers, else
// its own address, each in turn until one takes the message or the delivery is cancelled.
// The failure is "SENT TO SERVER FAILED of " and the address. Blocks: call it away from the
// user-interface thread.
DeliveryOutcome DeliverToMailExchanger(const QString& address, const OutgoingMessage& message,
                                       const MailRoute& route, DeliveryProgress& progress);
