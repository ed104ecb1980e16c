/*
 * Defines the fixed list of import targets, each a label and the Contact member it fills (null for
 * "none" and "Date"), and builds a mapping that proposes one target per source column. propose
 * takes a known layout's roles when KnownLayoutRoles recognises the columns. Otherwise it guesses
 * each column from its upper-cased name. The guessing keeps state across columns (first column,
 * address seen), so clear runs before each proposal and the columns must come in file order.
 */
#include "ImportMapping.h"

#include "KnownLayouts.h"
#include "TranslateText.h"

#include <cstring>
#include <initializer_list>

const std::vector<ImportTarget>& ImportTargets()
{
    // Rows store a target as its position in this vector, so ImportTargetPosition and
    // ImportTargetLabels both follow this order.
    static const std::vector<ImportTarget> targets = {
        {"none", nullptr},
        {"Name", &Contact::name},
        {"First Name", &Contact::firstName},
        {"Middle Name", &Contact::middleName},
        {"Last Name", &Contact::familyName},
        {"Nickname", &Contact::nickname},
        {"Date", nullptr},
        {"Address line 1", &Contact::address1},
        {"Address line 2", &Contact::address2},
        {"City", &Contact::city},
        {"State or Province", &Contact::stateProvince},
        {"Zip code", &Contact::zipCode},
        {"Country or region", &Contact::countryRegion},
        {"Phone (home)", &Contact::phoneHome},
        {"Phone (work)", &Contact::phoneWork},
        {"Phone (mobile)", &Contact::phoneMobile},
        {"Phone (IP)", &Contact::phoneIp},
        {"Email address (personal)", &Contact::emailAddress},
        {"Email address (work)", &Contact::emailAddressWork},
        {"Web page URL", &Contact::webPageUrl},
        {"Fax", &Contact::fax},
        {"Company", &Contact::company},
        {"Pager", &Contact::pager},
        {"Code", &Contact::code},
        {"Notes", &Contact::observations},
    };
    return targets;
}

int ImportTargetPosition(const char* label)
{
    const auto& targets = ImportTargets();
    for (size_t i = 0; i < targets.size(); ++i) {
        // Compared as the untranslated Latin-1 labels, exactly and case-sensitively; an unknown
        // label yields -1.
        if (std::strcmp(targets[i].label, label) == 0)
            return int(i);
    }
    return -1;
}

QStringList ImportTargetLabels()
{
    QStringList labels;
    for (const ImportTarget& target : ImportTargets())
        labels << TranslateText(QString::fromLatin1(target.label));
    return labels;
}

std::vector<int> ImportMapping::targets() const
{
    std::vector<int> targets;
    for (const Row& row : rows)
        targets.push_back(row.target);
    return targets;
}

void ImportMapping::clear()
{
    rows.clear();
    m_firstColumn = true;
    m_addressSeen = false;
}

void ImportMapping::propose(const QStringList& columns)
{
    clear();
    if (const auto roles = KnownLayoutRoles(columns)) {
        // A known layout sets every row's target, so the name guessing and its state are not used.
        for (qsizetype column = 0; column < columns.size(); ++column)
            rows.push_back({columns[column], (*roles)[size_t(column)].target});
        return;
    }
    for (const QString& column : columns)
        ProposeTarget(column);
}

void ImportMapping::ProposeTarget(const QString& columnName)
{
    rows.push_back({columnName, proposalFor(columnName)});
    // Cleared after the first proposal, so only the first column can fall back to Name.
    m_firstColumn = false;
}

int ImportMapping::proposalFor(const QString& columnName)
{
    // Matching is by substring and the checks run in order, so the specific ones win. "First Name"
    // matches FIRST NAME before the general NAME, while "Company Name" becomes Name.
    const QString name = columnName.toUpper();
    const auto has = [&name](std::initializer_list<const char*> texts) {
        for (const char* text : texts) {
            if (name.contains(QString::fromUtf8(text)))
                return true;
        }
        return false;
    };
    const auto target = [](const char* label) { return ImportTargetPosition(label); };

    if (has({"FIRST NAME", "PRIMEIRO NOME"}))
        return target("First Name");
    if (has({"MIDDLE NAME", "NOME DO MEIO"}))
        return target("Middle Name");
    if (has({"LAST NAME", "NOME DE FAMÍLIA"}))
        return target("Last Name");
    if (has({"NICKNAME", "ALCUNHA"}))
        return target("Nickname");
    if (has({"NAME", "NOME"}))
        return target("Name");
    // Checked before PHONE, so "Contact phone" maps to the mobile phone.
    if (has({"CONTACT"}))
        return target("Phone (mobile)");
    if (has({"PHONE", "FONE"})) {
        if (has({"HOME"}))
            return target("Phone (home)");
        if (has({"WORK", "BUSINESS"}))
            return target("Phone (work)");
        if (has({"MOBILE", "CELL"}))
            return target("Phone (mobile)");
        if (has({"NET", "IP"}))
            return target("Phone (IP)");
        // A phone column that names no kind is taken as the home phone.
        return target("Phone (home)");
    }
    if (has({"E-MAIL", "EMAIL", "MAIL"}))
        return target(has({"WORK", "BUSINESS"}) ? "Email address (work)"
                                                : "Email address (personal)");
    if (has({"ADDRESS", "STREET"})) {
        const bool second = m_addressSeen;
        m_addressSeen = true;
        return target(second ? "Address line 2" : "Address line 1");
    }
    if (has({"CITY"}))
        return target("City");
    if (has({"COUNTRY", "REGION"}))
        return target("Country or region");
    if (has({"CODE"}))
        return target("Code");
    if (has({"STATE", "PROVINCE"}))
        return target("State or Province");
    if (has({"FAX"}))
        return target("Fax");
    if (has({"PAGER"}))
        return target("Pager");
    // An unrecognised first column is taken as the name; later unrecognised ones map to none.
    return m_firstColumn ? target("Name") : target("none");
}
