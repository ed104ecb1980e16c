#include "CsvExport.h"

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

QString dateText(const Table& namesGroups)
{
    if (namesGroups.isNull(QStringLiteral("Date")))
        return {};
    return ShortDateText(DayNumber::toDate(namesGroups.asDate(QStringLiteral("Date"))));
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

QString ExportToCsv(Table& namesGroups, const QString& path)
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
        for (namesGroups.first(); !namesGroups.eof(); namesGroups.next()) {
            values.clear();
            for (const QString& field : fields) {
                values << (field == QLatin1String("Date") ? dateText(namesGroups)
                                                          : namesGroups.asString(field));
            }
            file.write(CsvLine(values).toUtf8());
        }
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
