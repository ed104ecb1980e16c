/*
 * Answers one intranet request. readRequest reduces it to slots and a format, emitHead writes the
 * HTML or WML head, and then the login form, the entry page, a folder listing or a picture
 * follows, depending on whether the given or remembered password matches. Text builds up in
 * PageLines and is joined with CRLF. A password given in slot 11 is written to the context's
 * sessionPassword so the server can remember it. Each request reads from one snapshot of the saved
 * contacts, and a TableError becomes status 500.
 */
#include "IntranetPages.h"
#include "ContactFields.h"
#include "IntranetLog.h"
#include "PageText.h"
#include "RequestSlots.h"
#include "SavedContacts.h"
#include "TableError.h"

#include <QBuffer>
#include <QImage>

namespace {

// Only WML answers name a content type; HTML pages and errors go out with none.
const QByteArray WmlContentType = QByteArrayLiteral("text/vnd.wap.wml");
const QByteArray JpegContentType = QByteArrayLiteral("image/jpeg");

// The page as a list of lines: an emitted text ends the current line.
class PageLines {
public:
    // The text ends the current line and opens a new empty one, so appendToLine afterwards starts
    // that new line. For example, emitLine("a"), appendToLine("<card>"), emitLine("b") gives
    // "a\r\n<card>b\r\n\r\n".
    void emitLine(const QString& text)
    {
        m_lines.last() += text;
        m_lines.append(QString());
    }
    void appendToLine(const QString& text) { m_lines.last() += text; }
    QByteArray joined() const
    {
        QByteArray text;
        for (const QString& line : m_lines)
            text += line.toUtf8() + "\r\n";
        return text;
    }

private:
    // Starts with one empty line so that last() always has a line to extend.
    QStringList m_lines{QString()};
};

// The request reduced to its slots and working values, after the format and address rules.
struct PageRequest {
    RequestSlots parameters;
    bool wml = false;
    // True for the WML formats and also for the WML document path, even when the page is HTML.
    bool wmlContentType = false;
    QString host;
};

// Only an Accept header that begins with the WML type, in any case, counts; a browser that lists
// WML later is served HTML.
bool isWapClient(const IntranetRequest& request)
{
    return request.accept.toLower().startsWith(QLatin1String("text/vnd.wap.wml"));
}

QString hostOf(const IntranetRequest& request)
{
    QString host = request.host.toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QString withoutLeadingSlash(QString text)
{
    if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    return text;
}

// The service's sub-domain named by the host, or else by the path.
QString subDomainOf(const QString& host, const QString& path, const QString& serviceDomain)
{
    // With serviceDomain "svc.net" and host "anna.svc.net", the marker ".svc.net" is found at 4
    // and the sub-domain is "anna". A host equal to "svc.net" has no marker, so the path is tried
    // next.
    const QString marker = QLatin1Char('.') + serviceDomain.toLower();
    QString subDomain;
    const qsizetype inHost = host.indexOf(marker, 1);
    if (inHost > 0) {
        subDomain = host.left(inHost);
        const qsizetype slashes = subDomain.indexOf(QLatin1String("//"));
        if (slashes >= 0)
            subDomain = subDomain.mid(slashes + 2);
        subDomain = withoutLeadingSlash(subDomain);
    }
    if (!subDomain.isEmpty() && subDomain != QLatin1String("www"))
        return subDomain;
    // Fallback to the path. For "/anna.svc.net/x", the marker is at 5 and "/anna" becomes "anna".
    const QString lowerPath = path.toLower();
    const qsizetype inPath = lowerPath.indexOf(marker, 1);
    if (inPath < 0)
        return {};
    subDomain = withoutLeadingSlash(lowerPath.left(inPath));
    if (subDomain.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        subDomain.remove(0, 4);
    return subDomain;
}

PageRequest readRequest(const IntranetRequest& request, const QString& serviceDomain)
{
    PageRequest page;
    RequestSlots& h = page.parameters;
    h = RequestSlots::fromEntries(request.entries);
    page.host = hostOf(request);

    const QString suffix = QLatin1Char('@') + serviceDomain;
    if (h.h(2).endsWith(suffix, Qt::CaseInsensitive))
        h.set(2, h.h(2).chopped(suffix.size()));

    // Slot 4 is the format. When it is empty, it defaults by client unless the command is
    // RETURNUIDASFILE, in which case it stays empty. A given format is uppercased so the exact
    // comparisons below match.
    if (h.h(4).isEmpty()) {
        if (h.h(1).toUpper() != QLatin1String("RETURNUIDASFILE"))
            h.set(4, isWapClient(request) ? QStringLiteral("WMLCARD") : QStringLiteral("HTMLPAGE"));
    } else {
        h.set(4, h.h(4).toUpper());
    }

    // The online service's page addresses: only the head and the entry page depend on them.
    QString document = request.path.toLower().mid(1);
    // Paths under getexternalwebpage/ are treated as the dllfunctionasp document, which keeps them
    // from counting as a service page by path, and their command is forced unless it names the
    // first external page.
    if (document.startsWith(QLatin1String("getexternalwebpage/"))) {
        if (h.h(1) != QLatin1String("FIRST EXTERNAL WEB PAGE"))
            h.set(1, QStringLiteral("GET EXTERNAL WEB PAGE"));
        document = QStringLiteral("dllfunctionasp");
    }
    const QString subDomain = subDomainOf(page.host, request.path, serviceDomain);
    const QString& command = h.h(1);
    const bool asksServicePage = command.isEmpty() || command == QLatin1String("sentForm") ||
                                 command == QLatin1String("confirmForm") ||
                                 h.h(4) == QLatin1String("HTMLNICEPAGE");
    // A service page needs a command that is empty, sentForm or confirmForm (or the HTMLNICEPAGE
    // format), plus either a sub-domain other than www, ftp or mail, or a document without a dot.
    // For example, "/anna" with no command qualifies.
    const bool servicePage =
        asksServicePage &&
        ((!subDomain.isEmpty() && subDomain != QLatin1String("www") &&
          subDomain != QLatin1String("ftp") && subDomain != QLatin1String("mail")) ||
         (!document.isEmpty() && !document.contains(QLatin1Char('.')) &&
          !document.contains(QLatin1String("dllfunctionasp"))));
    if (servicePage) {
        // "Get Data" matches none of AnswerIntranetRequest's commands, so only the head and the
        // tail go out.
        h.set(1, QStringLiteral("Get Data"));
        h.set(4, h.h(4) == QLatin1String("WMLCARD") ? QStringLiteral("WMLNICEPAGE")
                                                    : QStringLiteral("HTMLNICEPAGE"));
    }

    const QString& format = h.h(4);
    // Only these three WML formats switch the markup to WML; every other format, empty included,
    // gives HTML.
    page.wml = format == QLatin1String("WMLDATA") || format == QLatin1String("WMLCARD") ||
               format == QLatin1String("WMLNICEPAGE");
    page.wmlContentType = page.wml || document == QLatin1String("veltrano.wml");
    return page;
}

void emitHead(PageLines& lines, const PageRequest& page)
{
    // The card is opened with appendToLine, so it shares a line with the first line of content.
    if (page.wml) {
        lines.emitLine(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE wml PUBLIC "
                                      "\"-//WAPFORUM//DTD WML 1.1//EN\" "
                                      "\"http://www.wapforum.org/DTD/wml_1.1.xml\">"));
        lines.emitLine(QStringLiteral("<wml>"));
        lines.emitLine(QStringLiteral("<head>"));
        lines.emitLine(
            QStringLiteral("<meta http-equiv=\"Cache-Control\" content=\"cache, store\" />"));
        lines.emitLine(QStringLiteral("</head>"));
        lines.appendToLine(QStringLiteral("<card>"));
        return;
    }
    lines.emitLine(
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    lines.emitLine(QStringLiteral("<HTML>"));
    lines.emitLine(QStringLiteral("<HEAD>"));
    // The frame-calling script is added only for the HTMLNICEPAGE format when slot 6 is
    // EDITnicePAGE.
    if (page.parameters.h(4) == QLatin1String("HTMLNICEPAGE") &&
        page.parameters.h(6) == QLatin1String("EDITnicePAGE")) {
        for (const char* line :
             {"<SCRIPT LANGUAGE=\"JavaScript1.2\">", "", "f=0;", "function fofs(frameName){",
              "f=window.parent.frames[frameName];", "if (typeof(f)==\"undefined\")", "f=0;",
              "return f;", "};", "function gotoOnClick(key){",
              "var f=window.parent.frames[\"phoneFrame\"];", "f.window.passaParametro=key;",
              "f.window.gotoOnClick(key);}", "", "</SCRIPT>"})
            lines.emitLine(QString::fromLatin1(line));
    }
    lines.emitLine(QStringLiteral("</HEAD><BODY >"));
}

void emitLogin(PageLines& lines, const PageRequest& page)
{
    if (page.wml) {
        lines.emitLine(QStringLiteral("Must Input a Password"));
        return;
    }
    // The form posts back to the same address; its password field h11 is what
    // AnswerIntranetRequest reads from slot 11.
    lines.emitLine(QStringLiteral("VELTRANO CONTACT MANAGER<BR><BR><FORM name=\"mainForm\" "
                                  "ACTION=\"\" method=\"post\">"));
    lines.emitLine(QStringLiteral("<BR><BR><FONT SIZE=5>Password </FONT><INPUT TYPE=TEXT "
                                  "name=\"h11\" SIZE=40 VALUE=\"\"><BR>"));
    lines.emitLine(QStringLiteral("<BR><BR><INPUT name=\"ba3\" type=SUBMIT VALUE=\"Login\">"));
    lines.emitLine(QStringLiteral("</FORM>"));
}

// A link to a folder page, as the entry page and the folder pages list them.
QString folderLink(const PageRequest& page, const QString& path, const QString& text)
{
    // The path goes into h2 through QueryValue. The host, path and label each pass through
    // PageText, and WML lines end in "<br/>" where HTML lines end in "</BR>".
    return QStringLiteral("<a href=\"http://%1?h1=directory&amp;h2=%2\">%3</a>%4")
        .arg(PageText(page.host, page.wml), PageText(QueryValue(path), page.wml),
             PageText(text, page.wml),
             page.wml ? QStringLiteral("<br/>") : QStringLiteral("</BR>"));
}

void emitEntryPage(PageLines& lines, const PageRequest& page, const SavedContactsSnapshot& saved)
{
    if (saved.folderTree.empty()) {
        lines.emitLine(QStringLiteral("No information present in Veltrano Contact Manager."));
        return;
    }
    // A root's text serves as both its path and its label.
    for (const FolderNode& root : saved.folderTree)
        lines.emitLine(folderLink(page, root.text, root.text));
}

// Walks the whole tree and lists the children of every node whose path equals slot 2. Each child's
// path is built as folder, backslash, child text, so "A\B" with child "C" links to "A\B\C".
void emitSubFolders(PageLines& lines, const PageRequest& page, const std::vector<FolderNode>& nodes)
{
    const QString& folder = page.parameters.h(2);
    for (const FolderNode& node : nodes) {
        if (node.path == folder)
            for (const FolderNode& child : node.children)
                lines.emitLine(
                    folderLink(page, folder + QLatin1Char('\\') + child.text, child.text));
        emitSubFolders(lines, page, node.children);
    }
}

void emitMembers(PageLines& lines, const PageRequest& page, const SavedContactsSnapshot& saved)
{
    // Slot 2 must name a group exactly; an unknown group adds nothing to the page.
    const auto members = saved.membersByGroup.constFind(page.parameters.h(2));
    if (members == saved.membersByGroup.cend())
        return;
    const QString host = PageText(page.host, page.wml);
    for (const SavedContactsSnapshot::Member& member : *members) {
        const auto name = saved.contactNames.constFind(member.orderPhotos);
        // A row whose contact is missing is logged and skipped, so one bad row does not fail the
        // page.
        if (name == saved.contactNames.cend()) {
            qCWarning(lcIntranet) << "Membership row" << member.order << "names the missing contact"
                                  << member.orderPhotos;
            continue;
        }
        const QString order = QString::number(member.order);
        const QString shownName = PageText(*name, page.wml);
        if (page.wml) {
            lines.emitLine(QStringLiteral("<a href=\"http://%1?h1=photo&amp;h2=%2\">%3</a><br/>")
                               .arg(host, order, shownName));
        } else {
            // HTML adds a 50 by 50 thumbnail, fetched as "<name>.jpg" with h1=thumbphoto and the
            // same row number.
            lines.emitLine(QStringLiteral("<a href=\"http://%1?h1=photo&amp;h2=%2\"><img "
                                          "src=\"http://%1/%3.jpg?h1=thumbphoto&amp;h2=%2\" "
                                          "width=50 height=50> %4</a></BR>")
                               .arg(host, order, PageText(QueryValue(*name), false), shownName));
        }
    }
}

// The icon, a bitmap, as a JPEG with the encoder's default settings.
QByteArray iconAsJpeg(const QByteArray& bitmap)
{
    const QImage icon = QImage::fromData(bitmap);
    // Either failure throws TableError, which AnswerIntranetRequest turns into a 500 answer.
    if (icon.isNull())
        throw TableError(QStringLiteral("The stored icon cannot be decoded."));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "JPG"))
        throw TableError(QStringLiteral("The icon cannot be encoded as JPEG."));
    return jpeg;
}

// The picture of the contact of the membership row named by h2; nullopt for no such row.
std::optional<QByteArray> pictureOf(const PageRequest& page, const SavedContactsSnapshot& saved,
                                    SavedContacts& contacts)
{
    bool isNumber = false;
    // Slot 2 must parse as an integer and name a known membership row. Anything else gives
    // nullopt, and the caller answers 404.
    const qint64 order = page.parameters.h(2).toLongLong(&isNumber);
    const auto contact = saved.contactOfRow.constFind(order);
    if (!isNumber || contact == saved.contactOfRow.cend())
        return std::nullopt;
    // "photo" sends the stored picture unchanged. "thumbphoto" converts the icon to JPEG, and an
    // empty icon stays empty so the caller can fall back to page text.
    if (page.parameters.h(1) == QLatin1String("photo"))
        return contacts.contactBlob(*contact, ContactField::Picture);
    const QByteArray icon = contacts.contactBlob(*contact, ContactField::Icon);
    return icon.isEmpty() ? icon : iconAsJpeg(icon);
}

IntranetAnswer pageAnswer(int status, const PageRequest& page, const PageLines& lines)
{
    return {status, page.wmlContentType ? WmlContentType : QByteArray(), lines.joined()};
}

} // namespace

IntranetAnswer AnswerIntranetRequest(const IntranetRequest& request,
                                     const IntranetPageContext& context)
{
    PageRequest page = readRequest(request, context.serviceDomain);
    PageLines lines;
    emitHead(lines, page);

    // A password given in the request replaces the remembered one. Without one, the remembered one
    // is used, so a login once posted with h11 carries over to later requests of the same session.
    QString given = page.parameters.h(11);
    if (!given.isEmpty())
        context.sessionPassword = given;
    else
        given = context.sessionPassword;
    const QString& command = page.parameters.h(1);
    const bool picture =
        command == QLatin1String("photo") || command == QLatin1String("thumbphoto");
    const QString tail =
        page.wml ? QStringLiteral("</card></wml>") : QStringLiteral("</CENTER></BODY></HTML>");
    // With the setting empty and nothing given or remembered, the strings are equal and no login
    // is asked. A refused picture request gets 403 with the login page as its body.
    if (given != context.password) {
        emitLogin(lines, page);
        lines.emitLine(tail);
        return pageAnswer(picture ? 403 : 200, page, lines);
    }

    try {
        // One snapshot for the whole request, so the folder tree, memberships and names read
        // together come from the same state.
        const std::shared_ptr<const SavedContactsSnapshot> saved = context.contacts.snapshot();
        std::optional<QByteArray> jpeg;
        if (command.isEmpty())
            emitEntryPage(lines, page, *saved);
        else if (command == QLatin1String("directory")) {
            emitSubFolders(lines, page, saved->folderTree);
            emitMembers(lines, page, *saved);
        } else if (picture) {
            jpeg = pictureOf(page, *saved, context.contacts);
            // An unknown or non-numeric row gets a bare 404, with no type and no body.
            if (!jpeg)
                return {404, {}, {}};
        }
        lines.emitLine(tail);
        if (!picture)
            return pageAnswer(200, page, lines);
        // A contact without a picture gets the page text, still as a picture answer.
        return {200, JpegContentType, jpeg->isEmpty() ? lines.joined() : *jpeg};
    } catch (const TableError& error) {
        // The error is logged with the path, and the client gets an empty 500.
        qCWarning(lcIntranet) << "A request for" << request.path
                              << "could not be answered:" << error.message();
        return {500, {}, {}};
    }
}
