#pragma once

#include <QString>
#include <functional>

// Copies every plain file of `sourceDirectory` (not recursive) into `destinationDirectory`,
// overwriting files of the same name; the destination must exist. A table file is replaced
// whole: the destination's "-wal", "-shm" and "-journal" files of that name are deleted first,
// so no stale journal is replayed onto the copied file, and each file is written under a
// temporary name and renamed into place, so an interrupted copy leaves no torn file.
// `afterEachFile` runs after every file; answering false stops the copy.
// Answers whether at least one copy was attempted. Never throws; errors end the copy.
bool CopyFiles(const QString& sourceDirectory, const QString& destinationDirectory,
               const std::function<bool()>& afterEachFile = {});
