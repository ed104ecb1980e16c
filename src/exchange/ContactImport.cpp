#include "ContactImport.h"

#include "ContactTables.h"
#include "ExchangeLog.h"
#include "ImportBatch.h"
#include "ImportPlan.h"
#include "ImportReport.h"
#include "Prompter.h"
#include "TranslateText.h"

#include <QStringList>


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
    const QString failure = SaveInOneBatch(
        m_tables, [&] { saveNamedRows(source, plan, append, group, report); });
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
    GroupMemberAppender appender(m_tables);
    std::vector<qsizetype> unread;
    for (size_t row = 0; row < source.rows.size(); ++row) {
        const QStringList& cells = source.rows[row];
        unread.clear();
        const Contact contact = plan.contactOf(cells, append, unread);
        if (contact.name.isEmpty())
            continue;
        appender.add(contact, group);
        ++report.count;
        for (const qsizetype column : unread)
            report.unreadDate(qsizetype(row) + 1, source.columns.value(column), cells[column]);
    }
}
