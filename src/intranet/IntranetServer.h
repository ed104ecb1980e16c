#pragma once

#include "IntranetSessions.h"

#include <QString>
#include <mutex>

class Clock;
class SavedContacts;
struct MHD_Daemon;

// The intranet HTTP server: a thread per connection, at most 10 connections from one client
// address and 100 in all, connections idle for 5 s closed, request line, headers and body
// bounded. Every request is answered by AnswerIntranetRequest.
class IntranetServer {
public:
    static inline const QString ServerSoftware = QStringLiteral("VELTRANO Photo manager byNelt");
    static inline const QByteArray SessionCookie = QByteArrayLiteral("VeltranoSession");
    static constexpr int ConnectionsPerClient = 10;
    static constexpr int ConnectionsInAll = 100;
    static constexpr int IdleSeconds = 5;
    static constexpr int MaximumBodyBytes = 64 * 1024;

    // The port the port edit's text names: its integer value, 80 when it holds no integer.
    static int portFromText(const QString& text);

    IntranetServer(SavedContacts& contacts, const Clock& clock);
    ~IntranetServer();
    IntranetServer(const IntranetServer&) = delete;
    IntranetServer& operator=(const IntranetServer&) = delete;

    // Listens on the address (an IPv4 or IPv6 address) and port, 0 for any free port, after
    // stopping a server already running. Answers an empty text, or the system's reason why it
    // could not listen.
    QString start(const QString& address, int port);
    void stop();
    bool isActive() const { return m_daemon != nullptr; }
    // The port listened on; 0 while stopped.
    int port() const;

    void setPassword(const QString& password);

    // Called by the server's connection threads.
    struct Exchange;
    void answer(Exchange& exchange);

private:
    SavedContacts& m_contacts;
    const Clock& m_clock;
    IntranetSessions m_sessions;
    mutable std::mutex m_settingsMutex;
    QString m_password;
    MHD_Daemon* m_daemon = nullptr;
};
