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

// Saves made during the import reach the file together, also when the import stops early.
class BatchGuard {
public:
    explicit BatchGuard(ContactTables& tables) : m_tables(tables)
    {
        m_tables.ClientDataSetPhotos.beginBatch();
        m_tables.ClientDataSetNamesGroups.beginBatch();
    }
    ~BatchGuard()
    {
        m_tables.ClientDataSetNamesGroups.endBatch();
        m_tables.ClientDataSetPhotos.endBatch();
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
    int count = 0;
    QString stoppedAt;
    {
        BatchGuard batch(m_tables);
        memberships.disableControls();
        for (size_t row = 0; row < source.rows.size(); ++row) {
            memberships.append();
            bool valid = false;
            try {
                valid = writeRow(source.rows[row], targets, append);
            } catch (const BadValue& bad) {
                // The import ends here; the rows before it stay.
                stoppedAt = TranslateText(QStringLiteral("The import stopped at row ")) +
                            QString::number(row + 1) + QStringLiteral(": \"") + bad.value +
                            TranslateText(QStringLiteral("\" is not a date."));
            }
            if (valid && stoppedAt.isEmpty()) {
                memberships.setString(QStringLiteral("Group"), group);
                memberships.post();
                ++count;
            } else {
                memberships.cancel();
                photos.cancel();
            }
            if (!stoppedAt.isEmpty())
                break;
        }
        memberships.enableControls();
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

bool ContactImport::writeRow(const QStringList& cells, const std::vector<int>& targets, bool append)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    const auto& list = ImportTargets();
    const int name = ImportTargetPosition("Name");
    const int date = ImportTargetPosition("Date");
    bool valid = false;
    const qsizetype columns = std::min(cells.size(), qsizetype(targets.size()));
    for (qsizetype column = 0; column < columns; ++column) {
        const int target = targets[size_t(column)];
        if (target <= 0 || target >= int(list.size()))
            continue;
        const QString field = QString::fromLatin1(list[size_t(target)].field);
        const QString& cell = cells[column];
        if (target == date) {
            if (cell.trimmed().isEmpty())
                continue;
            const QDate parsed = ShortDateFromText(cell);
            if (!parsed.isValid())
                throw BadValue{cell};
            photos.setDate(field, DayNumber::fromDate(parsed));
        } else if (append && !cell.isEmpty() && !photos.asString(field).isEmpty()) {
            photos.setString(field, photos.asString(field) + QLatin1Char(' ') + cell);
        } else if (!append || !cell.isEmpty()) {
            photos.setString(field, cell);
        }
        if (target == name && !cell.isEmpty())
            valid = true;
    }
    return valid;
}
