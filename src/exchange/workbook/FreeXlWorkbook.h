#pragma once

#include "WorkbookReader.h"

// An Excel 97-2003 workbook opened with FreeXL, in this process: for the reader program only.
std::unique_ptr<WorkbookReader> OpenFreeXlWorkbook(const QString& path, QString& error);
