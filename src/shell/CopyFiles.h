#pragma once

#include <QString>
#include <QStringList>

class ProgressWindow;

// Copies every plain file matching `pattern` (a directory and a file name with wildcards, such
// as "dir/*" or "dir/*.txt"; not recursive) into `destination`, overwriting files of the same
// name; the destination must exist. A destination ending in "\*.*" or "/*.*" is the directory
// before that ending. A table file is replaced whole: the destination's "-wal", "-shm" and
// "-journal" files of that name are deleted first, so no stale journal is replayed onto the
// copied file. Every file is written under a temporary name, and the copies are renamed into
// place only once all of them are whole: a copy that fails half way leaves the destination as
// it was, and none leaves a torn file. A cancelled copy puts in place the files copied until
// then. A copy cut short while it puts its files in place (the process killed) is finished by
// FinishInterruptedCopy, which the next copy runs on its source and destination first.
// With a `message` and a progress window, the window shows the message and the share of files
// copied, and its cancel flag stops the copy. Shows the wait cursor meanwhile when a GUI runs.
// Answers whether at least one copy was attempted. Never throws; errors end the copy.
bool CopyFiles(const QString& pattern, const QString& destination, const QString& message = {},
               ProgressWindow* progress = nullptr);

// Finishes a copy into `directory` that was cut short while it put its files in place, so the
// directory holds the new set of files whole; copies cut short earlier are dropped, leaving the
// old set. Nothing to do in a directory no copy was cut short in.
void FinishInterruptedCopy(const QString& directory);

// For copies written by other means that are to arrive the same way: the name a copy into
// `destination` (a file's path) is written under until it is put in place, and putting the
// whole copies of these file names into `directory`, together, in the order given. Answers
// false, with the copies dropped, when they could not be. Run FinishInterruptedCopy on the
// directory before writing the copies: it drops unfinished ones.
QString PartialCopyName(const QString& destination);
bool PutCopiesInPlace(const QString& directory, const QStringList& names);
