/*
 * Keeps each client's password in a hash keyed by random hex identifiers, and every access to it
 * runs under one mutex. rememberedPassword and remember read the clock first. When they meet a
 * timed-out session they drop it, and they stamp the session they use with that time as its
 * lastRequest. remember calls makeRoom before every insert, so the hash never grows past
 * MaximumCount.
 */
#include "IntranetSessions.h"
#include "Clock.h"

#include <QRandomGenerator>

namespace {

// 128 bits from the system's random source, as hex.
QByteArray newSessionId()
{
    // Four 32-bit words give 16 bytes, so every identifier is 32 hex characters.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

} // namespace

bool IntranetSessions::expired(const Session& session, const QDateTime& now) const
{
    // The comparison is strict, so a session last used exactly 50000 ms ago still counts as live.
    return session.lastRequest.msecsTo(now) > TimeoutMs;
}

QString IntranetSessions::rememberedPassword(const QByteArray& id)
{
    if (id.isEmpty())
        return {};
    const QDateTime now = m_clock.now();
    std::lock_guard lock(m_mutex);
    const auto session = m_sessions.find(id);
    if (session == m_sessions.end())
        return {};
    if (expired(*session, now)) {
        m_sessions.erase(session);
        return {};
    }
    // Reading counts as use, so a client that keeps asking keeps its session alive.
    session->lastRequest = now;
    return session->password;
}

QByteArray IntranetSessions::remember(const QByteArray& id, const QString& password)
{
    const QDateTime now = m_clock.now();
    std::lock_guard lock(m_mutex);
    // An empty id never matches a session, so it always leads to a new one.
    auto session = id.isEmpty() ? m_sessions.end() : m_sessions.find(id);
    if (session != m_sessions.end() && !expired(*session, now)) {
        *session = {password, now};
        return id;
    }
    // A timed-out session is dropped and replaced under a new identifier rather than revived.
    if (session != m_sessions.end())
        m_sessions.erase(session);
    makeRoom(now);
    const QByteArray fresh = newSessionId();
    m_sessions.insert(fresh, {password, now});
    return fresh;
}

void IntranetSessions::makeRoom(const QDateTime& now)
{
    // Expired sessions go first. Only if 4096 or more live ones remain is the least recently used
    // one evicted, which leaves room for the one insert that follows; on a tie the first one met
    // in hash order goes.
    m_sessions.removeIf([&](const auto& entry) { return expired(entry.value(), now); });
    if (m_sessions.size() < MaximumCount)
        return;
    auto oldest = m_sessions.begin();
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it)
        if (it->lastRequest < oldest->lastRequest)
            oldest = it;
    m_sessions.erase(oldest);
}
