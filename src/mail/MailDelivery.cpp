/*
 * Finds the servers for one address's domain and hands the message to each in turn by SMTP until
 * one accepts. Progress and cancellation are shared with another thread through DeliveryProgress.
 */
#include "MailDelivery.h"

#include "MailAddress.h"
#include "MailLog.h"

DeliveryOutcome DeliverToMailExchanger(const QString& address, const OutgoingMessage& message,
                                       const MailRoute& route, DeliveryProgress& progress)
{
    DeliveryOutcome outcome;
    // Set first so that every early return carries the failure text; it is cleared only when a
    // server accepts the message.
    outcome.failure = QStringLiteral("SENT TO SERVER FAILED of ") + address;
    if (address.isEmpty())
        return outcome;
    const QString domain = MailDomainOf(address);
    const MailExchangerLookup lookup =
        FindMailExchangers(domain, route.nameServer, route.lookupTimeoutSeconds);
    if (!lookup.error.isEmpty()) {
        qCWarning(lcMail).noquote() << "No mail server for" << domain << ":" << lookup.error;
        return outcome;
    }
    // SendBySmtp calls this with the bytes sent and the total; once the delivery is cancelled, the
    // answer false ends the transfer.
    const SmtpProgress report = [&progress](qint64 sent, qint64 total) {
        progress.sent = sent;
        progress.total = total;
        return !progress.cancelled;
    };
    for (const QString& server : lookup.servers) {
        // A cancel between servers stops the loop before the next server is tried.
        if (progress.cancelled)
            break;
        qCInfo(lcMail) << "Sending to the mail server" << server << "of" << domain;
        const SmtpOutcome sent = SendBySmtp(server, route.smtpPort, message, route.timeouts, report);
        if (sent.delivered) {
            outcome.failure.clear();
            outcome.refused = sent.refused;
            break;
        }
    }
    // The early returns above skip this log, and an empty address is not logged at all.
    if (!outcome.failure.isEmpty())
        qCWarning(lcMail).noquote() << outcome.failure;
    return outcome;
}
