#pragma once

#include "MailStore.h"

#include <QList>

// Senders gathered elsewhere (the chosen people of the address book), read like a store.
class SenderList : public MailStore {
public:
    explicit SenderList(QList<MailEnvelope> senders) : m_senders(std::move(senders)) {}

    Read next(MailEnvelope& envelope) override
    {
        if (m_next >= m_senders.size())
            return Read::End;
        envelope = m_senders[m_next++];
        return Read::Message;
    }

private:
    QList<MailEnvelope> m_senders;
    qsizetype m_next = 0;
};
