#include "ContactImport.h"

#include "ContactTables.h"
#include "ExchangeLog.h"
#include "ImportBatch.h"
#include "ImportPlan.h"
#include "ImportReport.h"
#include "Prompter.h"
#include "TranslateText.h"

#include <QStringList>
#include <algorithm>
#include <future>
#include <utility>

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
    const QString failure =
        SaveInOneBatch(m_tables, [&] { saveNamedRows(source, plan, append, group, report); });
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

namespace {

// Source rows turned into contacts, with the columns whose dates could not be read.
struct ConvertedRows {
    size_t first = 0;
    std::vector<Contact> contacts;
    std::vector<std::vector<qsizetype>> unread;
};

// Turning a row into a contact reads only the row and the plan, so the rows of the next chunk
// are converted on another thread while the contacts of this one are saved.
constexpr size_t RowsPerChunk = 2048;

// The chunk saved before goes with the conversion of the next, so that its texts are freed on
// the thread that made them.
ConvertedRows convertRows(const ImportSource& source, const ImportPlan& plan, bool append,
                          size_t first, ConvertedRows saved)
{
    saved = {};
    ConvertedRows chunk;
    chunk.first = first;
    const size_t end = std::min(source.rows.size(), first + RowsPerChunk);
    chunk.contacts.reserve(end - first);
    chunk.unread.resize(end - first);
    for (size_t row = first; row < end; ++row)
        chunk.contacts.push_back(
            plan.contactOf(source.rows[row], append, chunk.unread[row - first]));
    return chunk;
}

} // namespace

void ContactImport::saveNamedRows(const ImportSource& source, const ImportPlan& plan, bool append,
                                  const QString& group, ImportReport& report)
{
    GroupMemberAppender appender(m_tables);
    const auto convertFrom = [&](size_t first, ConvertedRows saved) {
        return std::async(std::launch::async, convertRows, std::cref(source), std::cref(plan),
                          append, first, std::move(saved));
    };
    std::future<ConvertedRows> next = convertFrom(0, {});
    ConvertedRows chunk;
    for (size_t first = 0; first < source.rows.size(); first += RowsPerChunk) {
        ConvertedRows saved = std::exchange(chunk, next.get());
        if (first + RowsPerChunk < source.rows.size())
            next = convertFrom(first + RowsPerChunk, std::move(saved));
        for (size_t i = 0; i < chunk.contacts.size(); ++i) {
            const Contact& contact = chunk.contacts[i];
            if (contact.name.isEmpty())
                continue;
            appender.add(contact, group);
            ++report.count;
            const size_t row = chunk.first + i;
            for (const qsizetype column : chunk.unread[i])
                report.unreadDate(qsizetype(row) + 1, source.columns.value(column),
                                  source.rows[row][column]);
        }
    }
}
