#include "ContactImport.h"

#include "ContactTables.h"
#include "ExchangeLog.h"
#include "ImportPlan.h"
#include "ImportReport.h"
#include "Prompter.h"
#include "TranslateText.h"

#include <QStringList>

namespace {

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
        const QString failure = end();
        if (!failure.isEmpty())
            qCWarning(lcExchange) << "The contacts of a stopped import were not saved:" << failure;
    }

    // Contacts reach the file before the rows that point at them, and the views come back
    // once both are saved. Answers why the saves could not be completed, empty when they were.
    QString end()
    {
        if (m_ended)
            return {};
        m_ended = true;
        QString failure;
        try {
            m_tables.ClientDataSetPhotos.endBatch();
        } catch (const TableError& error) {
            // Rows must not point at contacts that were never saved.
            failure = error.message();
            m_tables.ClientDataSetNamesGroups.rollbackBatch();
        }
        if (failure.isEmpty()) {
            try {
                m_tables.ClientDataSetNamesGroups.endBatch();
            } catch (const TableError& error) {
                failure = error.message();
            }
        }
        m_tables.ClientDataSetNamesGroups.enableControls();
        m_tables.ClientDataSetPhotos.enableControls();
        return failure;
    }

private:
    ContactTables& m_tables;
    bool m_ended = false;
};

} // namespace

ContactImport::ContactImport(ContactTables& tables, Prompter& prompter)
    : m_tables(tables), m_prompter(prompter)
{
}

int ContactImport::importRows(const ImportSource& source, const std::vector<int>& targets,
                              const QString& groupName)
{
    const ImportPlan plan(source.columns, targets);
    if (!plan.givesNames()) {
        m_prompter.confirmation(
            TranslateText(QStringLiteral("ERROR: field \"Name\" must de defined.")));
        return -1;
    }
    const QString group = QStringLiteral("GROUP:\\") + groupName;
    const bool append = source.kind == ImportSource::Kind::TextFile;
    ImportReport report;
    QString failure;
    {
        BatchGuard batch(m_tables);
        try {
            saveNamedRows(source, plan, append, group, report);
        } catch (const TableError& error) {
            failure = error.message();
            for (Table* table : {&m_tables.ClientDataSetNamesGroups, &m_tables.ClientDataSetPhotos})
                if (table->isEditing())
                    table->cancel();
        }
        const QString saveFailure = batch.end();
        if (failure.isEmpty())
            failure = saveFailure;
    }
    if (RebuildIndexes)
        RebuildIndexes();
    if (!failure.isEmpty()) {
        m_prompter.error(TranslateText(QStringLiteral("The contacts could not be saved:")) +
                         QLatin1Char('\n') + failure);
        return -1;
    }
    m_prompter.confirmation(report.closingMessage());
    return report.count;
}

void ContactImport::saveNamedRows(const ImportSource& source, const ImportPlan& plan,
                                  bool append, const QString& group, ImportReport& report)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    const int groupField = memberships.fieldIndex(QStringLiteral("Group"));
    const ContactFieldPositions contactFields(photos);
    std::vector<qsizetype> unread;
    for (size_t row = 0; row < source.rows.size(); ++row) {
        const QStringList& cells = source.rows[row];
        unread.clear();
        const Contact contact = plan.contactOf(cells, append, unread);
        if (contact.name.isEmpty())
            continue;
        memberships.append();
        writeContact(photos, contact, contactFields);
        memberships.setValue(groupField, group);
        memberships.post();
        ++report.count;
        for (const qsizetype column : unread)
            report.unreadDate(qsizetype(row) + 1, source.columns.value(column), cells[column]);
    }
}
