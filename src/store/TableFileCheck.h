#pragma once

#include <QList>
#include <QString>

// A table file that failed the check, and what is wrong with it.
struct DamagedTableFile {
    QString fileName;
    QString problem;
};

// Checks the table files of a data directory through read-only connections: SQLite's integrity
// check, then that each file holds its table with the fields the program expects. A missing
// file is not damage: a fresh program has none, and the people tables reach the disk late.
QList<DamagedTableFile> findDamagedTableFiles(const QString& dataDirectory);
