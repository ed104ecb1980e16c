/*
 * Drives a headless soffice for the workbook tests. convert runs it on one file with a private
 * profile and a set language, then checks for the file it should have made. flatSpreadsheet builds
 * the flat OpenDocument text that tests hand to it as input. The profile is one temporary
 * directory for the whole test process, made on first use and shared by every conversion.
 */
#include "LibreOffice.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace LibreOffice {

namespace {

// One profile for the test process: the first start makes it, later ones are quicker.
const QTemporaryDir& profile()
{
    // A function-local static: made on the first call, removed when static objects are destroyed
    // at process exit, and the same directory for every call.
    static const QTemporaryDir directory;
    return directory;
}

QString escaped(const QString& text)
{
    // Escapes &, <, > and double quotes, so sheet names and text cells cannot break the XML or its
    // attributes.
    return text.toHtmlEscaped();
}

} // namespace

bool available()
{
    // Looked up on the search path by the same name that convert starts.
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

QString convert(const QString& file, const QString& filter, const QString& directory)
{
    QProcess soffice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // it needs a language
    // HOME is pointed at the profile as well, keeping the run away from the real home directory.
    environment.insert(QStringLiteral("HOME"), profile().path());
    soffice.setProcessEnvironment(environment);
    // With both channels merged, the warning below shows soffice's error text together with its
    // normal output.
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    // -env:UserInstallation takes a file URL, hence the profile path is encoded as one.
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(profile().path()).toString(QUrl::FullyEncoded),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                   QStringLiteral("--outdir"), directory, file});
    // Two minutes at most; a run that takes longer counts as a failure.
    const bool finished = soffice.waitForFinished(120000);
    // soffice names its output after the input's complete base name and the part of the filter
    // before ':'. For example, "/t/in.fods" with filter "xlsx:Calc MS Excel 2007 XML" gives
    // "<directory>/in.xlsx". "a.b.fods" would give "a.b.xlsx", since only the last suffix is
    // dropped.
    const QString produced = QDir(directory).filePath(QFileInfo(file).completeBaseName() +
                                                      QLatin1Char('.') + filter.section(':', 0, 0));
    // Success needs all three at once: finished in time, exit code zero and the expected file
    // present.
    if (!finished || soffice.exitCode() != 0 || !QFileInfo::exists(produced)) {
        qWarning().noquote() << "soffice could not convert" << file << "to" << filter << ":"
                             << soffice.readAll();
        return {};
    }
    return produced;
}

QByteArray flatSpreadsheet(const QList<std::pair<QString, QList<QStringList>>>& sheets)
{
    QString body;
    for (const auto& [name, rows] : sheets) {
        // One table element per sheet, in the order given; the name is escaped for the attribute.
        body += QStringLiteral("<table:table table:name=\"%1\">").arg(escaped(name));
        for (const QStringList& row : rows) {
            body += QStringLiteral("<table:table-row>");
            for (const QString& cell : row) {
                // Empty text gives a cell with no value type. For '#' and '@' cells, the rest is
                // inserted unescaped both as the value and as the shown text, so it must be a
                // plain number or an ISO date. For example, "#3.5" gives office:value="3.5" and
                // shows 3.5. Date cells also refer to the "date" style declared in the document
                // head. Any other text becomes an escaped string cell, so "#" itself can never be
                // text.
                if (cell.isEmpty())
                    body += QStringLiteral("<table:table-cell/>");
                else if (cell.startsWith(QLatin1Char('#')))
                    body += QStringLiteral("<table:table-cell office:value-type=\"float\" "
                                           "office:value=\"%1\"><text:p>%1</text:p>"
                                           "</table:table-cell>")
                                .arg(cell.mid(1));
                else if (cell.startsWith(QLatin1Char('@')))
                    body += QStringLiteral("<table:table-cell table:style-name=\"date\" "
                                           "office:value-type=\"date\" "
                                           "office:date-value=\"%1\"><text:p>%1</text:p>"
                                           "</table:table-cell>")
                                .arg(cell.mid(1));
                else
                    body += QStringLiteral("<table:table-cell office:value-type=\"string\">"
                                           "<text:p>%1</text:p></table:table-cell>")
                                .arg(escaped(cell));
            }
            body += QStringLiteral("</table:table-row>");
        }
        body += QStringLiteral("</table:table>");
    }
    // The sheets go into one document whose head declares every namespace used and the "date" cell
    // style. The text is encoded as UTF-8 to match its XML declaration.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
               "office:version=\"1.2\" "
               "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
               // Date cells show as dates, year-month-day.
               "<office:automatic-styles><number:date-style style:name=\"ymd\">"
               "<number:year number:style=\"long\"/><number:text>-</number:text>"
               "<number:month number:style=\"long\"/><number:text>-</number:text>"
               "<number:day number:style=\"long\"/></number:date-style>"
               "<style:style style:name=\"date\" style:family=\"table-cell\" "
               "style:data-style-name=\"ymd\"/></office:automatic-styles>"
               "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body>"
               "</office:document>\n")
        .arg(body)
        .toUtf8();
}

} // namespace LibreOffice
