/*
 * Builds the client's SyncML messages as a DOM document, one at a time, and reads the server's
 * answers back. BeginMessage starts a message by resetting the per-message command counter and the
 * pending map items. The Add and Begin methods then fill it, each command taking the next CmdID,
 * and FinishMessage turns it into bytes. ReadAnswer keeps a parsed answer and copies its header
 * values into the shared session values. AnswerServerCommands then answers each command of that
 * answer with a Status in the message being built, passing items to the handler, whose new
 * server-item pairs AddMap sends.
 */
#include "SyncMessageBuilder.h"

#include "SyncLog.h"

#include <QRandomGenerator>

namespace {

// Namespace given to every element that addMeta makes.
const QString MetInf = QStringLiteral("syncml:metinf");
const QString DevInfType = QStringLiteral("application/vnd.syncml-devinf+xml");

// Treats every code point up to 32 as blank, so a space, 42 and a line break give 42, and a text
// made only of such characters gives an empty string.
QString trimmedText(const QString& text)
{
    // Blanks and control characters go at both ends.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// Appends a new element under parent and returns it, so calls can nest. Only a null text, the
// default, leaves it without a text node; add(parent, name) uses this for elements that take
// children or stay empty, such as Final.
QDomElement SyncMessageBuilder::add(QDomNode parent, const QString& name, const QString& text)
{
    QDomElement element = m_message.createElement(name);
    if (!text.isNull())
        element.appendChild(m_message.createTextNode(text));
    parent.appendChild(element);
    return element;
}

// Each element made here carries the metinf namespace itself, so Format, Type, Anchor and
// MaxMsgSize are read in that namespace whatever Meta holds them.
QDomElement SyncMessageBuilder::addMeta(QDomNode parent, const QString& name, const QString& text)
{
    QDomElement element = add(parent, name, text);
    element.setAttribute(QStringLiteral("xmlns"), MetInf);
    return element;
}

// CmdID is the command's first child and counts within the message. BeginMessage sets the counter
// to 0, so the first command gets 1, and the items inside a Sync take numbers from the same
// counter after the Sync's own.
QDomElement SyncMessageBuilder::addCommand(QDomNode parent, const QString& name)
{
    QDomElement command = add(parent, name);
    add(command, QStringLiteral("CmdID"), QString::number(++m_values.CommandCounter));
    return command;
}

QDomElement SyncMessageBuilder::addLocUri(QDomNode parent, const QString& name, const QString& uri)
{
    QDomElement element = add(parent, name);
    add(element, QStringLiteral("LocURI"), uri);
    return element;
}

// Removes the dots of the version, so 1.1 gives ./devinf11; the Get asks for this address and the
// Put names it as its Source.
QString SyncMessageBuilder::deviceInformationAddress() const
{
    return QStringLiteral("./devinf") + QString(m_values.SyncVersion).remove(QLatin1Char('.'));
}

// Discards any unfinished message and starts a new one. The counters go up before the header is
// written because MsgID reads MessageCounter. The map items are emptied so that a Map holds only
// items applied while this message was being built.
void SyncMessageBuilder::BeginMessage()
{
    ++m_values.MessageCounter;
    ++m_values.MessageNumber;
    m_values.CommandCounter = 0;
    PendingMapItems.clear();

    m_message = QDomDocument();
    QDomElement root = m_message.createElement(QStringLiteral("SyncML"));
    // The namespace follows the version: 1.1 gives SYNCML:SYNCML1.1.
    root.setAttribute(QStringLiteral("xmlns"), QStringLiteral("SYNCML:SYNCML") + m_values.SyncVersion);
    m_message.appendChild(root);

    QDomElement header = add(root, QStringLiteral("SyncHdr"));
    add(header, QStringLiteral("VerDTD"), m_values.SyncVersion);
    add(header, QStringLiteral("VerProto"), QStringLiteral("SyncML/") + m_values.SyncVersion);
    add(header, QStringLiteral("SessionID"), QString::number(m_values.SessionCounter));
    add(header, QStringLiteral("MsgID"), QString::number(m_values.MessageCounter));
    addLocUri(header, QStringLiteral("Target"), m_values.TargetUri);
    addLocUri(header, QStringLiteral("Source"),
              QStringLiteral("VeltranoContactManager:") + m_values.SessionUser);
    // Basic credentials go in each header while SendCredentials is set: user and password joined
    // by a colon, encoded as UTF-8, then as Base64.
    if (m_values.SendCredentials) {
        QDomElement cred = add(header, QStringLiteral("Cred"));
        QDomElement meta = add(cred, QStringLiteral("Meta"));
        addMeta(meta, QStringLiteral("Format"), QStringLiteral("b64"));
        addMeta(meta, QStringLiteral("Type"), QStringLiteral("syncml:auth-basic"));
        const QByteArray pair = (m_values.SessionUser + QLatin1Char(':') + m_values.SessionPassword).toUtf8();
        add(cred, QStringLiteral("Data"), QString::fromLatin1(pair.toBase64()));
    }
    QDomElement meta = add(header, QStringLiteral("Meta"));
    addMeta(meta, QStringLiteral("MaxMsgSize"), QStringLiteral("20000"));

    // Commands added later go under this body, which FinishMessage clears.
    m_body = add(root, QStringLiteral("SyncBody"));
    // The first message of a session has no server header to answer yet. Later ones answer it with
    // CmdRef 0, naming TargetUri once the session is authenticated and the host address before
    // that.
    if (m_values.MessageNumber > 1) {
        QDomElement status = addCommand(m_body, QStringLiteral("Status"));
        add(status, QStringLiteral("MsgRef"), m_values.ServerMsgId);
        add(status, QStringLiteral("CmdRef"), QStringLiteral("0"));
        add(status, QStringLiteral("Cmd"), QStringLiteral("SyncHdr"));
        add(status, QStringLiteral("TargetRef"), m_values.ServerTargetUri);
        add(status, QStringLiteral("SourceRef"),
            m_values.authenticated() ? m_values.TargetUri : m_values.SessionHostUrl);
        add(status, QStringLiteral("Data"), QStringLiteral("212"));
    }
}

void SyncMessageBuilder::AddGetDevInf()
{
    QDomElement get = addCommand(m_body, QStringLiteral("Get"));
    addMeta(add(get, QStringLiteral("Meta")), QStringLiteral("Type"), DevInfType);
    QDomElement item = add(get, QStringLiteral("Item"));
    addLocUri(item, QStringLiteral("Target"), deviceInformationAddress());
}

void SyncMessageBuilder::AddPutDevInf()
{
    QDomElement put = addCommand(m_body, QStringLiteral("Put"));
    addMeta(add(put, QStringLiteral("Meta")), QStringLiteral("Type"), DevInfType);
    QDomElement item = add(put, QStringLiteral("Item"));
    addLocUri(item, QStringLiteral("Source"), deviceInformationAddress());
    QDomElement devInf = add(add(item, QStringLiteral("Data")), QStringLiteral("DevInf"));
    devInf.setAttribute(QStringLiteral("xmlns"), QStringLiteral("syncml:devinf"));
    add(devInf, QStringLiteral("VerDTD"), m_values.SyncVersion);
    // A missing or 0 device identifier is replaced by a random number below 89999999 and stored
    // back in the session values, so later messages send the same one.
    if (m_values.DeviceId.isEmpty() || m_values.DeviceId == QLatin1String("0"))
        m_values.DeviceId = QString::number(QRandomGenerator::global()->bounded(89999999));
    add(devInf, QStringLiteral("DevID"), m_values.DeviceId);
    add(devInf, QStringLiteral("DevTyp"), QStringLiteral("workstation"));
    QDomElement store = add(devInf, QStringLiteral("DataStore"));
    add(store, QStringLiteral("SourceRef"), m_values.SessionDatabase);
    // The receiving and sending preferences both name vCard 2.1.
    for (const QString& name : {QStringLiteral("Rx-Pref"), QStringLiteral("Tx-Pref")}) {
        QDomElement preference = add(store, name);
        add(preference, QStringLiteral("CTType"), QStringLiteral("text/x-vcard"));
        add(preference, QStringLiteral("VerCT"), QStringLiteral("2.1"));
    }
    QDomElement capabilities = add(store, QStringLiteral("SyncCap"));
    add(capabilities, QStringLiteral("SyncType"), QStringLiteral("1"));
    add(capabilities, QStringLiteral("SyncType"), QStringLiteral("2"));
}

void SyncMessageBuilder::AddAlert(const QString& code, const std::optional<QString>& lastAnchor,
                                  const QString& nextAnchor)
{
    QDomElement alert = addCommand(m_body, QStringLiteral("Alert"));
    add(alert, QStringLiteral("Data"), code);
    QDomElement item = add(alert, QStringLiteral("Item"));
    addLocUri(item, QStringLiteral("Target"), m_values.SessionDatabase);
    addLocUri(item, QStringLiteral("Source"), m_values.SessionDatabase);
    // A null text adds no text node, so Anchor holds only its children; Last is left out when no
    // anchor is given, while Next is always sent.
    QDomElement anchor = addMeta(add(item, QStringLiteral("Meta")), QStringLiteral("Anchor"), {});
    if (lastAnchor)
        add(anchor, QStringLiteral("Last"), *lastAnchor);
    add(anchor, QStringLiteral("Next"), nextAnchor);
}

// Walks the top-level commands of the last answer in order. Final is skipped and the server's
// Status elements get no answer. A Status for the header with 500 still records a protocol error,
// unless an error is already recorded.
void SyncMessageBuilder::AnswerServerCommands(ServerCommandHandler& handler)
{
    const QDomElement body = m_answer.documentElement().firstChildElement(QStringLiteral("SyncBody"));
    for (QDomElement command = body.firstChildElement(); !command.isNull();
         command = command.nextSiblingElement()) {
        const QString name = command.tagName();
        if (name == QLatin1String("Final"))
            continue;
        if (name == QLatin1String("Status")) {
            if (TextAt(command, {QStringLiteral("Cmd")}) == QLatin1String("SyncHdr") &&
                TextAt(command, {QStringLiteral("Data")}) == QLatin1String("500") &&
                m_values.SessionError.isEmpty())
                m_values.SessionError = QStringLiteral("SyncML protocol error");
            continue;
        }
        // The Sync itself is answered before its items, so its Status comes first and takes the
        // lower CmdID.
        answerCommand(command, handler);
        if (name != QLatin1String("Sync"))
            continue;
        // The database named by the server's Sync becomes the session's, used by later Sync, Map
        // and Alert commands. NothingMore is cleared because a Sync from the server keeps the
        // session going.
        m_values.SessionDatabase = TextAt(command, {QStringLiteral("Target"), QStringLiteral("LocURI")});
        m_values.NothingMore = false;
        for (QDomElement item = command.firstChildElement(); !item.isNull();
             item = item.nextSiblingElement()) {
            const QString itemName = item.tagName();
            // Only item commands among the Sync's children are answered; Target, Source, CmdID and
            // any other children are passed over.
            if (itemName == QLatin1String("Add") || itemName == QLatin1String("Delete") ||
                itemName == QLatin1String("Replace"))
                answerCommand(item, handler);
        }
    }
}

void SyncMessageBuilder::answerCommand(const QDomElement& command, ServerCommandHandler& handler)
{
    const QString name = command.tagName();
    // Commands other than Add, Replace and Delete are answered with 200 without being applied.
    QString code = QStringLiteral("200");
    if (name == QLatin1String("Add") || name == QLatin1String("Replace"))
        code = handler.ApplyServerItem(command);
    else if (name == QLatin1String("Delete"))
        code = handler.ApplyServerDelete(command);

    QDomElement status = addCommand(m_body, QStringLiteral("Status"));
    add(status, QStringLiteral("MsgRef"), m_values.ServerMsgId);
    add(status, QStringLiteral("CmdRef"), TextAt(command, {QStringLiteral("CmdID")}));
    add(status, QStringLiteral("Cmd"), name);
    // References come from the command's first Item only, and each one is left out when empty.
    const QString target = TextAt(command, {QStringLiteral("Item"), QStringLiteral("Target"), QStringLiteral("LocURI")});
    if (!target.isEmpty())
        add(status, QStringLiteral("TargetRef"), target);
    const QString source = TextAt(command, {QStringLiteral("Item"), QStringLiteral("Source"), QStringLiteral("LocURI")});
    if (!source.isEmpty())
        add(status, QStringLiteral("SourceRef"), source);
    add(status, QStringLiteral("Data"), code);

    // An Anchor in the first Item's Meta is echoed back in the Status with the same namespace.
    // Last and Next are echoed by presence, so an empty one comes back as an empty element. An
    // Alert with Last 5 and Next 6 gets Anchor Last 5 Next 6 in its Status, and 6 goes to
    // StoreServerAnchor.
    const QDomElement serverAnchor = command.firstChildElement(QStringLiteral("Item"))
                                         .firstChildElement(QStringLiteral("Meta"))
                                         .firstChildElement(QStringLiteral("Anchor"));
    const QStringList anchorPath = {QStringLiteral("Item"), QStringLiteral("Meta"), QStringLiteral("Anchor")};
    const QString last = TextAt(command, anchorPath + QStringList{QStringLiteral("Last")});
    const QString next = TextAt(command, anchorPath + QStringList{QStringLiteral("Next")});
    const bool hasLast = !serverAnchor.firstChildElement(QStringLiteral("Last")).isNull();
    const bool hasNext = !serverAnchor.firstChildElement(QStringLiteral("Next")).isNull();
    if (hasLast || hasNext) {
        QDomElement anchor = add(add(add(status, QStringLiteral("Item")), QStringLiteral("Data")),
                                 QStringLiteral("Anchor"));
        const QString xmlns = serverAnchor.attribute(QStringLiteral("xmlns"));
        if (!xmlns.isEmpty())
            anchor.setAttribute(QStringLiteral("xmlns"), xmlns);
        if (hasLast)
            add(anchor, QStringLiteral("Last"), last);
        if (hasNext)
            add(anchor, QStringLiteral("Next"), next);
    }
    // The handler is told the Next whenever the element exists, even when its text is empty.
    if (hasNext)
        handler.StoreServerAnchor(next);
    // A Get of the device information is answered by its Status alone: no Results.
}

// The Sync takes its CmdID before the items added to it; the returned element is what
// AddItemCommand and AddDeleteCommand fill.
QDomElement SyncMessageBuilder::BeginSync()
{
    QDomElement sync = addCommand(m_body, QStringLiteral("Sync"));
    addLocUri(sync, QStringLiteral("Target"), m_values.SessionDatabase);
    addLocUri(sync, QStringLiteral("Source"), m_values.SessionDatabase);
    return sync;
}

// The command name comes from the caller. The item names the contact by its LUID as Source, with
// no Target, and the vCard goes in a CDATA section so its characters are not escaped.
void SyncMessageBuilder::AddItemCommand(QDomElement& sync, const QString& command,
                                        const QString& luid, const QString& vcard)
{
    QDomElement element = addCommand(sync, command);
    addMeta(add(element, QStringLiteral("Meta")), QStringLiteral("Type"), QStringLiteral("text/x-vcard"));
    QDomElement item = add(element, QStringLiteral("Item"));
    addLocUri(item, QStringLiteral("Source"), luid);
    add(item, QStringLiteral("Data")).appendChild(m_message.createCDATASection(vcard));
}

void SyncMessageBuilder::AddDeleteCommand(QDomElement& sync, const QString& luid)
{
    QDomElement element = addCommand(sync, QStringLiteral("Delete"));
    // The client names its own items by Source: a server reads a Target as one of its own
    // identifiers, and would delete whichever of its items happens to carry that number.
    addLocUri(add(element, QStringLiteral("Item")), QStringLiteral("Source"), luid);
}

// With no pending items, nothing is added and no CmdID is used. Each pair becomes a MapItem with
// the server's identifier as Target and the LUID as Source. The list stays as it is until the next
// BeginMessage.
int SyncMessageBuilder::AddMap()
{
    if (PendingMapItems.isEmpty())
        return 0;
    QDomElement map = addCommand(m_body, QStringLiteral("Map"));
    addLocUri(map, QStringLiteral("Target"), m_values.SessionDatabase);
    addLocUri(map, QStringLiteral("Source"), m_values.SessionDatabase);
    for (const auto& [serverId, luid] : PendingMapItems) {
        QDomElement item = add(map, QStringLiteral("MapItem"));
        addLocUri(item, QStringLiteral("Target"), serverId);
        addLocUri(item, QStringLiteral("Source"), luid);
    }
    return int(PendingMapItems.size());
}

// Looks only for a Final directly under SyncBody. Before any answer has been read the document is
// empty, and this answers false.
bool SyncMessageBuilder::AnswerIsFinal() const
{
    return !m_answer.documentElement()
                .firstChildElement(QStringLiteral("SyncBody"))
                .firstChildElement(QStringLiteral("Final"))
                .isNull();
}

// Addressed like the Alert of AddAlert, but it carries no anchors.
void SyncMessageBuilder::AddNextMessageAlert()
{
    QDomElement alert = addCommand(m_body, QStringLiteral("Alert"));
    add(alert, QStringLiteral("Data"), QStringLiteral("222"));
    QDomElement item = add(alert, QStringLiteral("Item"));
    addLocUri(item, QStringLiteral("Target"), m_values.SessionDatabase);
    addLocUri(item, QStringLiteral("Source"), m_values.SessionDatabase);
}

// Final goes after every command already added. The XML declaration is put in front of the
// document's text, which is indented one space per level. The message is then dropped, so another
// BeginMessage is needed before adding commands.
QByteArray SyncMessageBuilder::FinishMessage(bool final)
{
    if (final)
        add(m_body, QStringLiteral("Final"));
    QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                      m_message.toByteArray(1);
    m_message = QDomDocument();
    m_body = QDomElement();
    return text;
}

bool SyncMessageBuilder::ReadAnswer(const QByteArray& text, QString* error)
{
    // The answer is parsed into a local document first, so a failure keeps the last answer and its
    // header values.
    QDomDocument answer;
    QString message;
    int line = 0, column = 0;
    // Text that parses without a root element fails too; when the parser gives no message, the
    // error says there is no root element.
    if (!answer.setContent(text, &message, &line, &column) || answer.documentElement().isNull()) {
        if (error)
            *error = message.isEmpty() ? QStringLiteral("no root element")
                                       : QStringLiteral("%1 at line %2, column %3").arg(message).arg(line).arg(column);
        return false;
    }
    m_answer = answer;
    m_values.ServerMsgId = AnswerText({QStringLiteral("SyncHdr"), QStringLiteral("MsgID")});
    m_values.ServerTargetUri =
        AnswerText({QStringLiteral("SyncHdr"), QStringLiteral("Target"), QStringLiteral("LocURI")});
    QString serverUri =
        AnswerText({QStringLiteral("SyncHdr"), QStringLiteral("Source"), QStringLiteral("LocURI")});
    // The session part changes from message to message; SyncEvolution names it "sessionid".
    for (const QLatin1String marker : {QLatin1String("?session="), QLatin1String("?sessionid=")}) {
        const qsizetype session = serverUri.indexOf(marker);
        if (session >= 0)
            serverUri.truncate(session);
    }
    m_values.ServerUri = serverUri;
    return true;
}

// Paths start below the root, with SyncHdr or SyncBody.
QString SyncMessageBuilder::AnswerText(const QStringList& path) const
{
    return TextAt(m_answer.documentElement(), path);
}

// Follows the first child of each name in turn. It answers an empty string when a step is missing
// or the last element has child elements, so only the trimmed text of a leaf is read. From an Add,
// the path Item Target LocURI reads the first Item's target.
QString SyncMessageBuilder::TextAt(const QDomElement& start, const QStringList& path)
{
    QDomElement element = start;
    for (const QString& name : path) {
        if (element.isNull())
            return {};
        element = element.firstChildElement(name);
    }
    if (element.isNull() || !element.firstChildElement().isNull())
        return {};
    return trimmedText(element.text());
}
