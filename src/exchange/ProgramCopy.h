#pragma once

#include "SettingsFile.h"

#include <QList>
#include <QString>
#include <functional>

class ContactTables;
class ProgressWindow;
class Prompter;

// One file that travels with the program, and the caption its copy shows.
struct CompanionFile {
    QString fileName;
    QString caption;
};

// What "Copy Program and Data" copies besides the data directory and the settings, in order:
// the executable, the translations, the SyncML state and the report layouts.
QList<CompanionFile> ProgramCompanionFiles(const QString& executableName);

// The directory a copy goes to for the file name chosen in the save dialog: its directory,
// with "VeltranoContactManager" added unless the path names it already.
QString ProgramCopyDirectory(const QString& chosenFileName);

// Copies the program, its companion files and the data directory to another medium, ready to
// run from there.
class ProgramCopy {
public:
    ProgramCopy(ContactTables& tables, Prompter& prompter, QString executablePath);

    // Shows each copy's caption and progress; none in tests.
    ProgressWindow* progress = nullptr;
    // Starts the copied program from its directory; answers whether it started.
    std::function<bool(const QString& program, const QString& directory)> startProgram;
    // The settings as the running program holds them, language and pages included, which the
    // copy starts with. By default those of the settings file in the program directory.
    std::function<VeltranoSettings()> currentSettings;

    void copyProgramAndData();

private:
    void copyTo(const QString& target);
    bool copyCompanions(const QString& target);
    QString companionSource(const QString& fileName) const;
    bool writeSettings(const QString& target) const;
    bool prepareDataDirectory(const QString& target);

    ContactTables& m_tables;
    Prompter& m_prompter;
    QString m_executablePath;
};
