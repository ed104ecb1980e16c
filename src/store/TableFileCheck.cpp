/*
 * Checks each table file layout the program knows that exists in the data directory, opening it
 * and running the integrity and field checks. Every TableError becomes one entry instead of
 * stopping the walk.
 */
#include "TableFileCheck.h"

#include "ContactTables.h"
#include "TableError.h"
#include "TableFile.h"

#include <QDir>
#include <QFileInfo>

QList<DamagedTableFile> findDamagedTableFiles(const QString& dataDirectory)
{
    const QDir directory(dataDirectory);
    QList<DamagedTableFile> damaged;
    for (const ContactTables::FileLayout& layout : ContactTables::fileLayouts()) {
        const QString path = directory.filePath(layout.fileName);
        if (!QFileInfo::exists(path))
            continue;
        try {
            TableFile file(path, true);
            file.checkIntegrity();
            file.checkFields(layout.fields);
        } catch (const TableError& error) {
            // The walk goes on after a failure, so every damaged file is reported in layout order.
            damaged.append({layout.fileName, error.message()});
        }
    }
    return damaged;
}
