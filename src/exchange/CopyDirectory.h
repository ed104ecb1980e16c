#pragma once

#include <QString>

class ProgressWindow;

// How many files matched and how many of them arrived whole at the destination.
struct CopyOutcome {
    int files = 0;
    int arrived = 0;
    bool complete() const { return arrived == files; }
};

// Copies the files matching `pattern` ("dir/*", or one file's path) into the directory
// `target` with CopyFiles, then checks that each arrived with its size; `target` must exist.
CopyOutcome CopyMatchingFiles(const QString& pattern, const QString& target, const QString& caption,
                              ProgressWindow* progress);

// Whether two directory texts name the same directory, ignoring letter case and trailing
// separators ("\" counts as one too).
bool SameDirectory(const QString& a, const QString& b);

// A directory text without its trailing "/" or "\", resolved against the program directory
// when it is relative.
QString DirectoryPath(const QString& text);
