#pragma once

#include "ImportSource.h"

#include <QString>
#include <optional>

// Splits a text file into the header's columns and the rows. A header with a ";" makes a
// ";"-separated file with no quoting: every ";" separates and quotes are part of the values.
// A header without one but with tabs or commas is read as that separator with quoting as other
// address books write it: quoted values may hold separators, line breaks and doubled quotes.
// Rows are cut or padded to the header's columns; a line ending after the last line adds no row.
ImportSource ParseDelimitedText(const QString& text);

// Reads the file as UTF-8 (with or without BOM), or Windows-1252 where it is not valid UTF-8.
// Answers nothing and sets `error` when the file cannot be read or is not text.
std::optional<ImportSource> ReadDelimitedText(const QString& path, QString& error);
