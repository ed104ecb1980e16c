#pragma once

#include "ImportSource.h"

#include <QDataStream>
#include <optional>

// What the Excel 97-2003 reader program answers, written by it and read by the contact manager.
void writeXlsReaderError(QDataStream& out, const QString& error);
void writeXlsReaderSheets(QDataStream& out, const QStringList& sheets);
void writeXlsReaderSheet(QDataStream& out, const ImportSource& sheet);
// The sheets' names, or nothing with `error` set when the answer is an error or incomplete.
std::optional<QStringList> readXlsReaderSheets(QDataStream& in, QString& error);
// The sheet, or nothing with `error` set when the answer is an error or incomplete.
std::optional<ImportSource> readXlsReaderSheet(QDataStream& in, QString& error);
