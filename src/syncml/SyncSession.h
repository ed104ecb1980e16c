#pragma once

#include "SyncContactExchange.h"
#include "SyncMessageBuilder.h"
#include "SyncSessionValues.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>

class ContactLifecycle;
class ContactTables;
class Clock;
class QNetworkAccessManager;
class SyncState;

// What a session asks of the window that runs it.
class SyncSessionView {
public:
    virtual ~SyncSessionView() = default;
    virtual void sessionStarted() {}  // banner blinking, button reads "Stop", wait cursor
    virtual void sessionEnded() {}    // everything back as it was
    virtual void clearReport() {}
    virtual void addReportLine(const QString& line) = 0; // translated
    virtual void showMessage(const QString& text) = 0;   // translated; one OK button
    // The optional server's field to correct: "host", "user", "password" or "database".
    virtual void focusField(const QString& field) {}
    virtual void letEventsThrough() {} // where "Stop" is seen
    virtual void secureUnchecked() {}
};

// One synchronization session with a SyncML server, from the first message to the report.
class SyncSession {
public:
    // Bounds on what a server can make the client do: an answer larger than this ends the
    // session, and so does a session that never ends.
    static constexpr qint64 AnswerLimit = 16 * 1024 * 1024;
    static constexpr int MessageLimit = 20000;
    static constexpr int ReadTimeoutMs = 20000;
    // What a message holds besides its Sync's items, and what each item adds to its card.
    static constexpr qint64 MessageMargin = 8000;
    static constexpr qint64 CommandOverhead = 400;

    SyncSession(ContactTables& tables, ContactLifecycle& lifecycle, SyncState& state,
                const Clock& clock, SyncSessionView& view);
    ~SyncSession();

    SyncSessionValues values;
    // The slow-sync check box.
    bool slowSyncChecked = false;
    // The stored group value of the session's database; null for every row.
    QString sessionGroup;
    // Extra CA certificates trusted besides the system's (PEM file), for a private server.
    void setCaFile(const QString& path);
    // Runs after the session, whatever happened: the full rebuild.
    std::function<void()> rebuildIndexes;
    // Every message sent and every answer, for the benchmark's replay.
    std::function<void(const QByteArray& request, const QByteArray& answer)> recordExchange;

    bool busy() const { return m_busy; }
    // Runs a session; while one runs, asks it to stop.
    void RunSyncSession();

private:
    bool SendMessage(bool final = true);
    void runSteps();
    void endSession();
    void fail(const QString& error);
    // Writes the state file when it changed; a failure ends the session with its reason.
    bool keepState();

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    SyncState& m_state;
    const Clock& m_clock;
    SyncSessionView& m_view;
    SyncMessageBuilder m_builder{values};
    SyncContactExchange m_exchange;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QSslConfiguration m_tls;
    bool m_busy = false;
    bool m_reportSilent = false;
};
