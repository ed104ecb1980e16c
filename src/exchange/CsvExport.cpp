#include "CsvExport.h"

#include "ContactSnapshot.h"
#include "DayNumber.h"
#include "ShortDate.h"
#include "Table.h"
#include "TranslateText.h"

#include <QSaveFile>

namespace {

// Detaches the controls and keeps the current row for the walk, whatever happens in it.
class WalkGuard {
public:
    explicit WalkGuard(Table& table) : m_table(table), m_bookmark(table.bookmark())
    {
        m_table.disableControls();
    }
    ~WalkGuard()
    {
        if (m_table.bookmarkValid(m_bookmark))
            m_table.gotoBookmark(m_bookmark);
        m_table.enableControls();
    }

private:
    Table& m_table;
    Bookmark m_bookmark;
};

// The snapshot fields of the columns after Name, Group and Date.
const TmeuPhotosData::Field TextColumns[] = {
    TmeuPhotosData::Address1,      TmeuPhotosData::Address2,     TmeuPhotosData::City,
    TmeuPhotosData::StateProvince, TmeuPhotosData::ZipCode,      TmeuPhotosData::CountryRegion,
    TmeuPhotosData::PhoneHome,     TmeuPhotosData::PhoneWork,    TmeuPhotosData::PhoneMobile,
    TmeuPhotosData::PhoneIP,       TmeuPhotosData::EmailAddress, TmeuPhotosData::EmailAddressWork,
    TmeuPhotosData::WebPageURL,    TmeuPhotosData::Fax,          TmeuPhotosData::Company,
    TmeuPhotosData::Pager};

void addContactValues(QStringList& values, const QString& group, const TmeuPhotosData* contact)
{
    if (!contact) {
        values << QString() << group;
        for (int i = 0; i < 1 + int(std::size(TextColumns)); ++i)
            values << QString();
        return;
    }
    values << contact->text(TmeuPhotosData::Name).toString() << group;
    const QVariant date = contact->value(TmeuPhotosData::Date);
    values << (date.isNull() ? QString() : ShortDateText(DayNumber::toDate(date.toDouble())));
    for (const TmeuPhotosData::Field field : TextColumns)
        values << contact->text(field).toString();
}

} // namespace

QStringList CsvExportFields()
{
    return {QStringLiteral("Name"),
            QStringLiteral("Group"),
            QStringLiteral("Date"),
            QStringLiteral("Address1"),
            QStringLiteral("Address2"),
            QStringLiteral("City"),
            QStringLiteral("StateProvince"),
            QStringLiteral("ZipCode"),
            QStringLiteral("CountryRegion"),
            QStringLiteral("PhoneHome"),
            QStringLiteral("PhoneWork"),
            QStringLiteral("PhoneMobile"),
            QStringLiteral("PhoneIP"),
            QStringLiteral("EmailAddress"),
            QStringLiteral("EmailAddressWork"),
            QStringLiteral("WebPageURL"),
            QStringLiteral("Fax"),
            QStringLiteral("Company"),
            QStringLiteral("Pager")};
}

QString CsvLine(QStringList values)
{
    for (QString& value : values)
        value.replace(u';', u',');
    return values.join(u';') + QStringLiteral("\r\n");
}

QString ExportToCsv(Table& namesGroups, const ContactSnapshots& snapshots, const QString& path)
{
    const QStringList fields = CsvExportFields();
    QStringList header;
    for (const QString& field : fields)
        header << TranslateText(field);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(CsvLine(header).toUtf8());
    {
        WalkGuard guard(namesGroups);
        QStringList values;
        const int group = namesGroups.fieldIndex(QStringLiteral("Group"));
        const int orderPhotos = namesGroups.fieldIndex(QStringLiteral("OrderPhotos"));
        for (namesGroups.first(); !namesGroups.eof(); namesGroups.next()) {
            values.clear();
            addContactValues(
                values, namesGroups.value(group).toString(),
                snapshots.contactSnapshotIndex.find(namesGroups.value(orderPhotos).toLongLong()));
            file.write(CsvLine(values).toUtf8());
        }
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
