#pragma once

#include "SyncSessionValues.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

// What the answer to the server's commands asks of the rest of the session: applying the
// items it sends, keeping its anchor and reporting.
class ServerCommandHandler {
public:
    virtual ~ServerCommandHandler() = default;
    // Each answers the SyncML status code of the command.
    virtual QString ApplyServerItem(const QDomElement& command) = 0;
    virtual QString ApplyServerDelete(const QDomElement& command) = 0;
    virtual void StoreServerAnchor(const QString& anchor) = 0;
};

// Builds the client's SyncML 1.1 messages one at a time and reads the server's answers.
// Every message starts from an empty document.
class SyncMessageBuilder {
public:
    explicit SyncMessageBuilder(SyncSessionValues& values) : m_values(values) {}

    // The root, the header and, after a session's first message, the Status for the
    // server's header.
    void BeginMessage();
    void AddGetDevInf();
    void AddPutDevInf();
    void AddAlert(const QString& code, const std::optional<QString>& lastAnchor,
                  const QString& nextAnchor);
    // One Status for each command of the last answer; the items go to the handler.
    void AnswerServerCommands(ServerCommandHandler& handler);
    QDomElement BeginSync();
    void AddItemCommand(QDomElement& sync, const QString& command, const QString& luid,
                        const QString& vcard);
    void AddDeleteCommand(QDomElement& sync, const QString& luid);
    // The Map of the server's new items; answers how many it holds (none: no Map).
    int AddMap();
    // Closes the message; `final` says it ends the client's package (it does not while the
    // server is still sending one of its own, message by message).
    QByteArray FinishMessage(bool final = true);
    // Whether the last answer ended the server's package; one without Final has more to come.
    bool AnswerIsFinal() const;
    // Asks the server for the next message of its package (Alert 222).
    void AddNextMessageAlert();

    // Parses an answer and keeps it as the last one, with the header values it carries.
    // Answers false, keeping nothing of it, when it is not well-formed XML; `error` says why.
    bool ReadAnswer(const QByteArray& text, QString* error = nullptr);
    QString AnswerText(const QStringList& path) const;
    // The same walk from any element of an answer.
    static QString TextAt(const QDomElement& start, const QStringList& path);

    // Server item identifier and the LUID given to it, for the next Map.
    QList<QPair<QString, QString>> PendingMapItems;

private:
    QDomElement add(QDomNode parent, const QString& name, const QString& text = QString());
    QDomElement addMeta(QDomNode parent, const QString& name, const QString& text);
    QDomElement addCommand(QDomNode parent, const QString& name);
    QDomElement addLocUri(QDomNode parent, const QString& name, const QString& uri);
    void answerCommand(const QDomElement& command, ServerCommandHandler& handler);
    QString deviceInformationAddress() const;

    SyncSessionValues& m_values;
    QDomDocument m_message;
    QDomElement m_body;
    QDomDocument m_answer;
};
