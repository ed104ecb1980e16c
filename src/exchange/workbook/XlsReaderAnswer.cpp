/*
 * Encodes the reader program's answer as a QDataStream: a bool first, then the error text when
 * false, or the payload when true. A sheet's payload is its column list, a row count as quint64,
 * and then that many rows. The read functions turn any short or broken stream into the error
 * "incomplete answer".
 */
#include "XlsReaderAnswer.h"

void writeXlsReaderError(QDataStream& out, const QString& error)
{
    out << false << error;
}

void writeXlsReaderSheets(QDataStream& out, const QStringList& sheets)
{
    out << true << sheets;
}

void writeXlsReaderSheet(QDataStream& out, const ImportSource& sheet)
{
    out << true << sheet.columns << quint64(sheet.rows.size());
    for (const QStringList& row : sheet.rows)
        out << row;
}

namespace {

// Whether the answer says it holds what was asked; when not, `error` holds why.
bool answered(QDataStream& in, QString& error)
{
    bool ok = false;
    in >> ok;
    // The error text is present only after a false flag, so it is read only then.
    if (!ok)
        in >> error;
    // A stream that ended before the flag, or before the error text, fails here rather than
    // passing as an empty answer.
    if (in.status() != QDataStream::Ok) {
        error = QStringLiteral("incomplete answer");
        return false;
    }
    return ok;
}

} // namespace

std::optional<QStringList> readXlsReaderSheets(QDataStream& in, QString& error)
{
    QStringList sheets;
    if (!answered(in, error))
        return std::nullopt;
    in >> sheets;
    if (in.status() != QDataStream::Ok) {
        error = QStringLiteral("incomplete answer");
        return std::nullopt;
    }
    return sheets;
}

std::optional<ImportSource> readXlsReaderSheet(QDataStream& in, QString& error)
{
    if (!answered(in, error))
        return std::nullopt;
    ImportSource sheet;
    sheet.kind = ImportSource::Kind::Workbook;
    quint64 rows = 0;
    in >> sheet.columns >> rows;
    // The loop also stops at the first failed read, so a large row count in a truncated answer
    // ends early and is reported below instead of pushing empty rows.
    for (quint64 row = 0; row < rows && in.status() == QDataStream::Ok; ++row) {
        QStringList values;
        in >> values;
        sheet.rows.push_back(std::move(values));
    }
    if (in.status() != QDataStream::Ok) {
        error = QStringLiteral("incomplete answer");
        return std::nullopt;
    }
    return sheet;
}
