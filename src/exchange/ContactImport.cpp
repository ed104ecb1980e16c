#include "ContactImport.h"

#include "ContactTables.h"
#include "DayNumber.h"
#include "ImportMapping.h"
#include "Prompter.h"
#include "ShortDate.h"
#include "TranslateText.h"

#include <QStringList>
#include <algorithm>

namespace {

// A cell the target field cannot take.
struct BadValue {
    QString value;
};

// Saves made during the import reach the file together, also when the import stops early;
// the views stay detached meanwhile.
class BatchGuard {
public:
    explicit BatchGuard(ContactTables& tables) : m_tables(tables)
    {
        m_tables.ClientDataSetPhotos.beginBatch();
        m_tables.ClientDataSetNamesGroups.beginBatch();
        m_tables.ClientDataSetPhotos.disableControls();
        m_tables.ClientDataSetNamesGroups.disableControls();
    }
    ~BatchGuard()
    {
        // Contacts reach the file before the rows that point at them, and the views come back
        // once both are saved.
        m_tables.ClientDataSetPhotos.endBatch();
        m_tables.ClientDataSetNamesGroups.endBatch();
        m_tables.ClientDataSetNamesGroups.enableControls();
        m_tables.ClientDataSetPhotos.enableControls();
    }

private:
    ContactTables& m_tables;
};

} // namespace

ContactImport::ContactImport(ContactTables& tables, Prompter& prompter)
    : m_tables(tables), m_prompter(prompter)
{
}

int ContactImport::BitBtn1Click(const ImportSource& source, const std::vector<int>& targets,
                                const QString& groupName)
{
    const int name = ImportTargetPosition("Name");
    if (std::find(targets.begin(), targets.end(), name) == targets.end()) {
        m_prompter.confirmation(
            TranslateText(QStringLiteral("ERROR: field \"Name\" must de defined.")));
        return -1;
    }
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    const QString group = QStringLiteral("GROUP:\\") + groupName;
    const bool append = source.kind == ImportSource::Kind::TextFile;
    const std::vector<Destination> destinations = destinationsOf(targets);
    const int groupField = memberships.fieldIndex(QStringLiteral("Group"));
    int count = 0;
    QString stoppedAt;
    {
        BatchGuard batch(m_tables);
        for (size_t row = 0; row < source.rows.size(); ++row) {
            memberships.append();
            bool valid = false;
            try {
                valid = writeRow(source.rows[row], destinations, append);
            } catch (const BadValue& bad) {
                // The import ends here; the rows before it stay.
                stoppedAt = TranslateText(QStringLiteral("The import stopped at row ")) +
                            QString::number(row + 1) + QStringLiteral(": \"") + bad.value +
                            TranslateText(QStringLiteral("\" is not a date."));
            }
            if (valid && stoppedAt.isEmpty()) {
                memberships.setValue(groupField, group);
                memberships.post();
                ++count;
            } else {
                memberships.cancel();
                photos.cancel();
            }
            if (!stoppedAt.isEmpty())
                break;
        }
    }
    if (RebuildIndexes)
        RebuildIndexes();
    QString message =
        TranslateText(QStringLiteral("Number of contacts imported: ")) + QString::number(count);
    if (!stoppedAt.isEmpty())
        message += QLatin1Char('\n') + stoppedAt;
    m_prompter.confirmation(message);
    return count;
}

std::vector<ContactImport::Destination>
ContactImport::destinationsOf(const std::vector<int>& targets) const
{
    const auto& list = ImportTargets();
    const int name = ImportTargetPosition("Name");
    const int date = ImportTargetPosition("Date");
    std::vector<Destination> destinations;
    for (size_t column = 0; column < targets.size(); ++column) {
        const int target = targets[column];
        if (target <= 0 || target >= int(list.size()))
            continue;
        const int field = m_tables.ClientDataSetPhotos.fieldIndex(
            QString::fromLatin1(list[size_t(target)].field));
        destinations.push_back({qsizetype(column), field, target == date, target == name});
    }
    return destinations;
}

bool ContactImport::writeRow(const QStringList& cells, const std::vector<Destination>& destinations,
                             bool append)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    bool valid = false;
    for (const Destination& to : destinations) {
        if (to.column >= cells.size())
            break;
        const QString& cell = cells[to.column];
        if (to.date) {
            if (cell.trimmed().isEmpty())
                continue;
            const QDate parsed = ShortDateFromText(cell);
            if (!parsed.isValid())
                throw BadValue{cell};
            photos.setValue(to.field, DayNumber::fromDate(parsed));
            continue;
        }
        if (append && !cell.isEmpty()) {
            const QString stored = photos.value(to.field).toString();
            photos.setValue(to.field, stored.isEmpty() ? cell : stored + QLatin1Char(' ') + cell);
        } else if (!append || !cell.isEmpty()) {
            photos.setValue(to.field, cell);
        }
        if (to.name && !cell.isEmpty())
            valid = true;
    }
    return valid;
}
