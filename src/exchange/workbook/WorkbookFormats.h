#pragma once

#include "WorkbookReader.h"

// The readers of each format, for OpenWorkbook; each answers null with `error` set when the
// file cannot be opened as that format.
std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QString& path, QString& error);
std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString& path, QString& error);
std::unique_ptr<WorkbookReader> OpenOdsWorkbook(const QString& path, QString& error);
