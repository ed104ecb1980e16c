#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <mutex>

class Clock;

// The clients' sessions: each remembers the last password its client sent, and is forgotten
// after 50000 ms without a request. A session is named by a random identifier the client
// keeps in a cookie; clients that never sent a password need none. Safe from any thread.
class IntranetSessions {
public:
    static constexpr qint64 TimeoutMs = 50000;
    // Beyond this many sessions the one idle longest makes room for a new one.
    static constexpr int MaximumCount = 4096;

    explicit IntranetSessions(const Clock& clock) : m_clock(clock) {}

    // The password the session remembers, empty for an unknown or timed-out session; the
    // request counts as the session's latest.
    QString rememberedPassword(const QByteArray& id);
    // Remembers the password for the session, starting one when `id` names none; answers the
    // identifier of the session now holding it.
    QByteArray remember(const QByteArray& id, const QString& password);

private:
    struct Session {
        QString password;
        QDateTime lastRequest;
    };
    bool expired(const Session& session, const QDateTime& now) const;
    void makeRoom(const QDateTime& now);

    const Clock& m_clock;
    std::mutex m_mutex;
    QHash<QByteArray, Session> m_sessions;
};
