/*
 * Reads a report layout from its JSON file and finds where that file lives. loadReportLayout opens
 * and parses the file, checks its format and version marks, then fills a ReportLayout through
 * readPage and readBody. Those use small readers that each check one member's type and range.
 * Every reader throws Damage with an untranslated detail, and loadReportLayout catches it in one
 * place and turns it into a translated message that names the file, so a caller gets either a
 * layout or an error text.
 */
#include "ReportLayout.h"

#include "ProgramDirectory.h"
#include "TranslateText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QLatin1String FormatName("Veltrano report layout");

// Carries the detail of the first check that failed; the readers below throw it and only
// loadReportLayout catches it.
struct Damage {
    QString detail;
};

QJsonObject object(const QJsonObject& parent, const char* key)
{
    const QJsonValue value = parent.value(QLatin1String(key));
    if (!value.isObject())
        throw Damage{QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key))};
    return value.toObject();
}

// Answers the member when it is a JSON number from low to high inclusive. A missing member gives
// the fallback when there is one, but a member that is present and wrong is damage even when a
// fallback exists.
double number(const QJsonObject& parent, const char* key, double low, double high,
              std::optional<double> fallback = {})
{
    const QJsonValue value = parent.value(QLatin1String(key));
    if (value.isUndefined() && fallback)
        return *fallback;
    if (!value.isDouble() || value.toDouble() < low || value.toDouble() > high)
        throw Damage{QStringLiteral("\"%1\" is not a number from %2 to %3")
                         .arg(QLatin1String(key))
                         .arg(low)
                         .arg(high)};
    return value.toDouble();
}

// A missing optional text answers a null QString, which callers use to tell an absent member from
// a given one.
QString text(const QJsonObject& parent, const char* key, bool required = true)
{
    const QJsonValue value = parent.value(QLatin1String(key));
    if (value.isUndefined() && !required)
        return {};
    if (!value.isString())
        throw Damage{QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key))};
    return value.toString();
}

// The name must match one of knownFields exactly, so a layout cannot name a field outside that
// list.
QString field(const QJsonObject& parent, const char* key, const QStringList& knownFields)
{
    const QString name = text(parent, key);
    if (!knownFields.contains(name))
        throw Damage{QStringLiteral("\"%1\" names no contact field").arg(name)};
    return name;
}

void readPage(ReportLayout& layout, const QJsonObject& page)
{
    const QString size = text(page, "size");
    if (size == QLatin1String("A4"))
        layout.pageSize = QPageSize(QPageSize::A4);
    else if (size == QLatin1String("Letter"))
        layout.pageSize = QPageSize(QPageSize::Letter);
    else
        throw Damage{QStringLiteral("the page size \"%1\" is neither A4 nor Letter").arg(size)};
    const QString orientation = text(page, "orientation");
    if (orientation == QLatin1String("portrait"))
        layout.orientation = QPageLayout::Portrait;
    else if (orientation == QLatin1String("landscape"))
        layout.orientation = QPageLayout::Landscape;
    else
        throw Damage{QStringLiteral("the orientation \"%1\" is neither portrait nor landscape")
                         .arg(orientation)};
    // A missing or non-array "margins" becomes an empty array here and is then reported by the
    // size check.
    const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
    if (margins.size() != 4)
        throw Damage{QStringLiteral("\"margins\" does not hold four numbers")};
    double m[4];
    for (int i = 0; i < 4; ++i) {
        if (!margins[i].isDouble() || margins[i].toDouble() < 0 || margins[i].toDouble() > 60)
            throw Damage{QStringLiteral("a margin is not a number from 0 to 60")};
        m[i] = margins[i].toDouble();
    }
    // The four numbers are taken in file order as left, top, right, bottom.
    layout.margins = QMarginsF(m[0], m[1], m[2], m[3]);
}

void readBody(ReportLayout& layout, const QJsonObject& body, const QStringList& knownFields)
{
    const QString kind = text(body, "kind");
    // Points are read before the kind is checked, for both body kinds, and default to 8 when
    // absent.
    layout.points = number(body, "points", 4, 72, 8);
    if (kind == QLatin1String("photos")) {
        layout.body = ReportLayout::Body::Photos;
        // Fractions are truncated: an "across" of 2.7 passes the range check and gives 2 columns.
        layout.across = int(number(body, "across", 1, 20));
        layout.down = int(number(body, "down", 1, 20));
        layout.caption = field(body, "caption", knownFields);
        return;
    }
    if (kind != QLatin1String("list"))
        throw Damage{QStringLiteral("the body kind \"%1\" is neither photos nor list").arg(kind)};
    layout.body = ReportLayout::Body::List;
    const QJsonArray columns = body.value(QLatin1String("columns")).toArray();
    if (columns.isEmpty())
        throw Damage{QStringLiteral("the list has no columns")};
    for (const QJsonValue& value : columns) {
        if (!value.isObject())
            throw Damage{QStringLiteral("a column is not an object")};
        const QJsonObject column = value.toObject();
        ReportLayout::Column read;
        read.field = field(column, "field", knownFields);
        read.title = text(column, "title", false);
        // A column without a title is headed by its field name.
        if (read.title.isNull())
            read.title = read.field;
        // Widths are shares of the line, so widths 30 and 70 take 30% and 70% of it; a column with
        // no width counts as 10.
        read.width = number(column, "width", 1, 1000, 10);
        layout.columns << read;
    }
}

} // namespace

// ListLandscape, and any value outside the enumeration, reach the landscape list file after the
// switch.
QString reportFileName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Photos4x7:
        return QStringLiteral("ReportPhotoVeltrano4x7.rav");
    case ReportKind::Photos2x3:
        return QStringLiteral("ReportPhotoVeltrano2x3.rav");
    case ReportKind::Photos2x2:
        return QStringLiteral("ReportPhotoVeltrano2x2.rav");
    case ReportKind::Photos1x1:
        return QStringLiteral("ReportPhotoVeltrano1x1.rav");
    case ReportKind::ListPortrait:
        return QStringLiteral("ReportContactVeltranoPortrait.rav");
    case ReportKind::ListLandscape:
        break;
    }
    return QStringLiteral("ReportContactVeltranoLandscape.rav");
}

// The program's own directory wins. When neither file exists, the own path is answered, so the
// later read error names that place.
QString reportLayoutPath(const QString& fileName, const QString& executableDirectory)
{
    const QString own = ProgramDirectory::filePath(fileName);
    if (QFile::exists(own))
        return own;
    const QString shipped =
        QDir(ProgramDirectory::shippedFilesDirectory(executableDirectory)).filePath(fileName);
    return QFile::exists(shipped) ? shipped : own;
}

QPageLayout ReportLayout::pageLayout() const
{
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

ReportLayoutLoad loadReportLayout(const QString& path, const QStringList& knownFields)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    // An unreadable file yields no layout and a message with the native path and the file's error
    // text.
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, TranslateText(QStringLiteral("The report layout file could not be "
                                                           "read:")) +
                                  QLatin1Char('\n') + shownPath + QLatin1Char('\n') +
                                  file.errorString()};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse failure goes through the same Damage path, so every damage message has one shape.
    try {
        if (document.isNull())
            throw Damage{parseError.errorString() +
                         QStringLiteral(" at byte %1").arg(parseError.offset)};
        if (!document.isObject())
            throw Damage{QStringLiteral("the file holds no layout")};
        const QJsonObject root = document.object();
        // A missing format or version reads as empty text or 0, so it fails these checks.
        if (root.value(QLatin1String("format")).toString() != FormatName)
            throw Damage{QStringLiteral("the file is not a report layout")};
        if (root.value(QLatin1String("version")).toInt() != 1)
            throw Damage{QStringLiteral("the layout's version is not 1")};
        ReportLayout layout;
        layout.title = text(root, "title", false);
        // The page is read before the body, so a file damaged in both places reports the page's
        // fault.
        readPage(layout, object(root, "page"));
        readBody(layout, object(root, "body"), knownFields);
        return {layout, {}};
    } catch (const Damage& damage) {
        return {std::nullopt, TranslateText(QStringLiteral("The report layout file is damaged:")) +
                                  QLatin1Char('\n') + shownPath + QLatin1Char('\n') +
                                  damage.detail};
    }
}
