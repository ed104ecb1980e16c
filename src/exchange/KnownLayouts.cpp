/*
 * Recognizes the header rows of known exports and gives each column a role: a target position,
 * possibly a label column, an address number and a date part. KnownLayoutRoles tries the program's
 * own export first, then two header sets recognized by fixed column names, then a header with
 * numbered column groups. Each of these gives one role per column in column order, with the
 * default role (target 0) for columns it does not know. LabelledTarget is called row by row during
 * the import to steer phone and e-mail values by their label. FirstEntry cuts cells holding
 * several entries down to the first.
 */
#include "KnownLayouts.h"

#include "CsvExport.h"
#include "ImportMapping.h"
#include "TranslateText.h"

#include <QRegularExpression>
#include <initializer_list>

namespace {

using DatePart = ColumnRole::DatePart;

int target(const char* label)
{
    // A label not found among the targets gives -1.
    return ImportTargetPosition(label);
}

// A column of a header set known by its exact name (in any case).
struct NamedRole {
    const char* column;
    const char* target;
    // 0 means the column is no part of an address; 1 and 2 keep a row's two addresses apart.
    int address = 0;
    DatePart datePart = DatePart::Whole;
};

// The columns of both addresses go to the same targets and differ only in the address number, so a
// row fills just one of them. Two phone columns sharing a target fill it with the first that is
// not blank.
const NamedRole OutlookRoles[] = {
    {"First Name", "First Name"},
    {"Middle Name", "Middle Name"},
    {"Last Name", "Last Name"},
    {"Company", "Company"},
    {"Home Street", "Address line 1", 1},
    {"Home Street 2", "Address line 2", 1},
    {"Home City", "City", 1},
    {"Home State", "State or Province", 1},
    {"Home Postal Code", "Zip code", 1},
    {"Home Country/Region", "Country or region", 1},
    {"Business Street", "Address line 1", 2},
    {"Business Street 2", "Address line 2", 2},
    {"Business City", "City", 2},
    {"Business State", "State or Province", 2},
    {"Business Postal Code", "Zip code", 2},
    {"Business Country/Region", "Country or region", 2},
    {"Business Fax", "Fax"},
    {"Business Phone", "Phone (work)"},
    {"Business Phone 2", "Phone (work)"},
    {"Home Fax", "Fax"},
    {"Home Phone", "Phone (home)"},
    {"Home Phone 2", "Phone (home)"},
    {"Mobile Phone", "Phone (mobile)"},
    {"Pager", "Pager"},
    {"Birthday", "Date"},
    {"E-mail Address", "Email address (personal)"},
    {"E-mail 2 Address", "Email address (work)"},
    {"Notes", "Notes"},
    {"Web Page", "Web page URL"},
};

// The birth date arrives in three columns, each with its DatePart, which the plan puts together
// into one date.
const NamedRole ThunderbirdRoles[] = {
    {"First Name", "First Name"},
    {"Last Name", "Last Name"},
    {"Display Name", "Name"},
    {"Nickname", "Nickname"},
    {"Primary Email", "Email address (personal)"},
    {"Secondary Email", "Email address (work)"},
    {"Work Phone", "Phone (work)"},
    {"Home Phone", "Phone (home)"},
    {"Fax Number", "Fax"},
    {"Pager Number", "Pager"},
    {"Mobile Number", "Phone (mobile)"},
    {"Home Address", "Address line 1", 1},
    {"Home Address 2", "Address line 2", 1},
    {"Home City", "City", 1},
    {"Home State", "State or Province", 1},
    {"Home ZipCode", "Zip code", 1},
    {"Home Country", "Country or region", 1},
    {"Work Address", "Address line 1", 2},
    {"Work Address 2", "Address line 2", 2},
    {"Work City", "City", 2},
    {"Work State", "State or Province", 2},
    {"Work ZipCode", "Zip code", 2},
    {"Work Country", "Country or region", 2},
    {"Web Page 1", "Web page URL"},
    {"Web Page 2", "Web page URL"},
    {"Organization", "Company"},
    {"Birth Year", "Date", 0, DatePart::Year},
    {"Birth Month", "Date", 0, DatePart::Month},
    {"Birth Day", "Date", 0, DatePart::Day},
    {"Notes", "Notes"},
};

// Google's columns that are not numbered; the numbered ones ("Phone 1 - Value") follow below.
const NamedRole GoogleRoles[] = {
    {"Name", "Name"},
    {"Given Name", "First Name"},
    {"First Name", "First Name"},
    {"Additional Name", "Middle Name"},
    {"Middle Name", "Middle Name"},
    {"Family Name", "Last Name"},
    {"Last Name", "Last Name"},
    {"Nickname", "Nickname"},
    {"Organization Name", "Company"},
    {"Birthday", "Date"},
    {"Notes", "Notes"},
};

// The parts of a numbered group of Google's columns, "Address 2 - City" say.
const QRegularExpression& googleNumbered()
{
    // Compiled once and shared. It captures the group, number and part, so "Phone 2 - Value" gives
    // Phone, 2 and Value; case is ignored.
    static const QRegularExpression pattern(
        QStringLiteral("^(E-mail|Phone|Address|Organization|Website) (\\d+) - (.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype columnIndex(const QStringList& columns, const QString& name)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Names compare without case, and the first match wins when a name repeats.
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool hasColumns(const QStringList& columns, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (columnIndex(columns, QString::fromLatin1(name)) < 0)
            return false;
    }
    return true;
}

template <size_t N> ColumnRole namedRole(const NamedRole (&roles)[N], const QString& column)
{
    for (const NamedRole& role : roles) {
        if (column.compare(QLatin1String(role.column), Qt::CaseInsensitive) == 0)
            return {target(role.target), -1, role.address, role.datePart};
    }
    // An unknown column name gets the default role, target 0.
    return {};
}

template <size_t N>
std::vector<ColumnRole> namedRoles(const NamedRole (&roles)[N], const QStringList& columns)
{
    std::vector<ColumnRole> found;
    for (const QString& column : columns)
        found.push_back(namedRole(roles, column));
    return found;
}

ColumnRole googleRole(const QStringList& columns, const QString& column)
{
    const QRegularExpressionMatch match = googleNumbered().match(column);
    // Columns outside the numbered groups fall back to the fixed names.
    if (!match.hasMatch())
        return namedRole(GoogleRoles, column);
    const QString group = match.captured(1).toLower();
    const QString number = match.captured(2);
    const QString part = match.captured(3).toLower();
    // A value's label column is the group's "- Type" column, or else its "- Label" column; -1 when
    // neither exists. The lookup ignores case, so the prefix keeps the group word as written.
    const auto labelOf = [&] {
        const QString prefix = match.captured(1) + QLatin1Char(' ') + number;
        const qsizetype type = columnIndex(columns, prefix + QStringLiteral(" - Type"));
        return type >= 0 ? type : columnIndex(columns, prefix + QStringLiteral(" - Label"));
    };
    if (group == u"e-mail" && part == u"value")
        return {target("Email address (personal)"), labelOf()};
    // Every phone value is proposed as home, and the label column then moves it row by row.
    if (group == u"phone" && part == u"value")
        return {target("Phone (home)"), labelOf()};
    if (group == u"organization" && part == u"name")
        return {target("Company")};
    if (group == u"website" && part == u"value")
        return {target("Web page URL")};
    // Other parts of the non-address groups, such as their Type columns, get no target.
    if (group != u"address")
        return {};
    static const std::pair<const char*, const char*> addressParts[] = {
        {"street", "Address line 1"},
        {"extended address", "Address line 2"},
        {"city", "City"},
        {"region", "State or Province"},
        {"postal code", "Zip code"},
        {"country", "Country or region"},
    };
    for (const auto& [name, label] : addressParts) {
        if (part == QLatin1String(name))
            return {target(label), -1, number.toInt()};
    }
    return {};
}

bool isGoogleHeader(const QStringList& columns)
{
    for (const QString& column : columns) {
        // One numbered column is enough to read the whole header this way.
        if (googleNumbered().match(column).hasMatch())
            return true;
    }
    return false;
}

// This program's export, with its header's names translated or as the fields are named.
std::optional<std::vector<ColumnRole>> ownExportRoles(const QStringList& columns)
{
    const QStringList fields = CsvExportFields();
    QStringList translated;
    for (const QString& field : fields)
        translated << TranslateText(field);
    // Matches only a header equal to the export's field list, in the same order, either
    // untranslated or fully translated.
    if (columns != fields && columns != translated)
        return std::nullopt;
    // The first three export columns go to Name, nothing and Date; the text columns follow in the
    // export's order.
    std::vector<ColumnRole> roles = {{target("Name")}, {}, {target("Date")}};
    const auto& targets = ImportTargets();
    for (const CsvTextColumn& column : CsvExportTextColumns()) {
        ColumnRole role;
        for (size_t i = 0; i < targets.size(); ++i) {
            // Each text column's target is found by its member pointer. A member with no target
            // leaves 0.
            if (targets[i].text == column.member)
                role.target = int(i);
        }
        roles.push_back(role);
    }
    return roles;
}

} // namespace

std::optional<std::vector<ColumnRole>> KnownLayoutRoles(const QStringList& columns)
{
    // The own export is an exact match and is tried first. After it, a header that passes several
    // checks takes the first one that matches.
    if (auto own = ownExportRoles(columns))
        return own;
    if (hasColumns(columns, {"Display Name", "Primary Email", "Secondary Email"}))
        return namedRoles(ThunderbirdRoles, columns);
    if (hasColumns(columns,
                   {"First Name", "Last Name", "E-mail Address", "Home Street", "Business Street"}))
        return namedRoles(OutlookRoles, columns);
    if (isGoogleHeader(columns)) {
        std::vector<ColumnRole> roles;
        for (const QString& column : columns)
            roles.push_back(googleRole(columns, column));
        return roles;
    }
    return std::nullopt;
}

int LabelledTarget(int proposed, const QString& label)
{
    const QString text = FirstEntry(label).toLower();
    const auto has = [&text](const char* word) { return text.contains(QLatin1String(word)); };
    const int personal = target("Email address (personal)");
    const int work = target("Email address (work)");
    // E-mail values only move between personal and work. "Work" wins over "Home", and any other
    // label keeps the proposal.
    if (proposed == personal || proposed == work) {
        if (has("work"))
            return work;
        return has("home") ? personal : proposed;
    }
    // The checks run in order, so "Home Fax" gives Fax before "home" is tested, and "Work Mobile"
    // gives mobile.
    if (has("fax"))
        return target("Fax");
    if (has("pager"))
        return target("Pager");
    if (has("mobile") || has("cell"))
        return target("Phone (mobile)");
    if (has("work") || has("business"))
        return target("Phone (work)");
    if (has("home"))
        return target("Phone (home)");
    return proposed;
}

QString FirstEntry(const QString& value)
{
    // Read for every cell of an import: the text itself when it holds one entry. Looking for
    // a single character first is much the quicker way to tell.
    if (!value.contains(u':'))
        return value;
    // A value with a colon but no " ::: ", such as "10:30", is returned whole; "a ::: b" gives
    // "a".
    const qsizetype separator = value.indexOf(QLatin1String(" ::: "));
    return separator < 0 ? value : value.left(separator);
}
