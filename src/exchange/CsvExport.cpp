/*
 * Writes the contacts of every namesGroups row as ';'-separated lines through a QSaveFile. The
 * first line is the translated field names, then one line per row with name, group, date and the
 * TextColumns texts. The file replaces its target only when CommitWhole succeeds.
 */
#include "CsvExport.h"

#include "Contact.h"
#include "ContactFields.h"
#include "ContactSnapshot.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"
#include "FileHelpers.h"
#include "ShortDate.h"
#include "Table.h"
#include "TranslateText.h"

#include <QSaveFile>

namespace {

namespace F = ContactField;

// This order sets both the header and each row's values, because CsvExportFields and
// addContactValues both walk it.
const CsvTextColumn TextColumns[] = {
    {F::Address1, &Contact::address1},
    {F::Address2, &Contact::address2},
    {F::City, &Contact::city},
    {F::StateProvince, &Contact::stateProvince},
    {F::ZipCode, &Contact::zipCode},
    {F::CountryRegion, &Contact::countryRegion},
    {F::PhoneHome, &Contact::phoneHome},
    {F::PhoneWork, &Contact::phoneWork},
    {F::PhoneMobile, &Contact::phoneMobile},
    {F::PhoneIP, &Contact::phoneIp},
    {F::EmailAddress, &Contact::emailAddress},
    {F::EmailAddressWork, &Contact::emailAddressWork},
    {F::WebPageURL, &Contact::webPageUrl},
    {F::Fax, &Contact::fax},
    {F::Company, &Contact::company},
    {F::Pager, &Contact::pager},
};

// A row whose contact has no snapshot shows only its group.
void addContactValues(QStringList& values, const QString& group, const Contact& contact)
{
    values << contact.name << group
           << (contact.date ? ShortDateText(*contact.date) : QString());
    for (const CsvTextColumn& column : TextColumns)
        values << contact.*column.member;
}

} // namespace

std::span<const CsvTextColumn> CsvExportTextColumns()
{
    return TextColumns;
}

QStringList CsvExportFields()
{
    QStringList fields{F::Name, QStringLiteral("Group"), F::Date};
    for (const CsvTextColumn& column : TextColumns)
        fields << column.field;
    return fields;
}

QString CsvLine(QStringList values)
{
    for (QString& value : values)
        value.replace(u';', u',');
    return values.join(u';') + QStringLiteral("\r\n");
}

CsvExportResult ExportToCsv(Table& namesGroups, const ContactSnapshots& snapshots,
                            const QString& path)
{
    QStringList header;
    for (const QString& field : CsvExportFields())
        header << TranslateText(field);

    QSaveFile file(path);
    // Nothing has been written yet, so the target is left as it was.
    if (!file.open(QIODevice::WriteOnly))
        return {file.errorString()};
    file.write(CsvLine(header).toUtf8());
    int rows = 0;
    {
        // The walk runs inside this scope, so both guards end before the file is committed.
        const ControlsDetached detached(namesGroups);
        const CurrentRowKept kept(namesGroups);
        QStringList values;
        const int group = namesGroups.fieldIndex(QStringLiteral("Group"));
        const int orderPhotos = namesGroups.fieldIndex(QStringLiteral("OrderPhotos"));
        for (namesGroups.first(); !namesGroups.eof(); namesGroups.next()) {
            // Each row is matched to its contact snapshot by the row's OrderPhotos.
            const TmeuPhotosData* snapshot =
                snapshots.contactSnapshotIndex.find(namesGroups.value(orderPhotos).toLongLong());
            values.clear();
            addContactValues(values, namesGroups.value(group).toString(),
                             snapshot ? snapshot->toContact() : Contact());
            file.write(CsvLine(values).toUtf8());
            ++rows;
        }
    }
    QString error;
    // Without a commit, QSaveFile discards what was written and the existing file stays unchanged.
    if (!CommitWhole(file, &error))
        return {error};
    return {{}, rows};
}
