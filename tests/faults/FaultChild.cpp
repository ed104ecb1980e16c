// One operation of the program run in a process of its own, so that a test can limit the size
// of the files it writes or kill it half way. It works on the program directory VELTRANO_HOME
// names and prints what happens, one line at a time, as it happens:
//   fault_child save            contacts added one after the other: "saved N" for each save
//                               that returned, until one fails: "failed <why>"
//   fault_child import FILE     the text file imported into a group: "shown <message>"
//   fault_child backup          a backup to the program's "backup": "shown <message>"
//   fault_child restore         "restoring", then a restore from the program's "backup":
//                               "shown <message>"
//   fault_child start           what the program does with the data directory and the
//                               tables as it starts
//   fault_child settings TEXT   the settings file written with TEXT as the last harvested
//                               message: "written" or "not written"
//   fault_child sync URL USER PASSWORD
//                               "syncing", then a session with the SyncML server at URL,
//                               database "contacts": each report line as "report <line>" as it
//                               is written, each message as "shown <message>". The program then
//                               stays open until a line arrives on its input, and closes as the
//                               program does: the settings and the state file written, "closed"
#include "ContactImport.h"
#include "ContactsVeltrano.h"
#include "ContactRules.h"
#include "ContactsWithRules.h"
#include "DatabaseBackup.h"
#include "DelimitedText.h"
#include "ImportMapping.h"
#include "ProgramDirectory.h"
#include "ProgramState.h"
#include "Prompter.h"
#include "SettingsFile.h"
#include "SyncSession.h"
#include "SyncState.h"
#include "TableError.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Every message goes to the output; questions are answered Yes.
class PrintingPrompter : public Prompter {
    void confirmation(const QString& text) override { say(QStringLiteral("shown ") + text); }
    void information(const QString& text) override { say(QStringLiteral("shown ") + text); }
    void error(const QString& text) override { say(QStringLiteral("shown ") + text); }
    bool question(const QString& text) override
    {
        say(QStringLiteral("shown ") + text);
        return true;
    }
    QString fileName(const FileDialogRequest&) override { return {}; }
};

int saveContacts(ContactsWithRules& contacts)
{
    const QString notes(4096, QLatin1Char('n'));
    for (int n = 1;; ++n) {
        try {
            addThroughRules(contacts.tables, contacts.lifecycle,
                            NewContact(QStringLiteral("Saved %1").arg(n))
                                .with(&Contact::observations, notes));
        } catch (const TableError& error) {
            contacts.view.refusal = error.message();
        }
        if (!contacts.view.refusal.isEmpty()) {
            say(QStringLiteral("failed ") + contacts.view.refusal);
            return 3;
        }
        say(QStringLiteral("saved %1").arg(n));
    }
}

int importFile(ContactsWithRules& contacts, const QString& path)
{
    PrintingPrompter prompter;
    QString error;
    const std::optional<ImportSource> source = ReadDelimitedText(path, error);
    if (!source) {
        say(QStringLiteral("shown ") + error);
        return 1;
    }
    ImportMapping mapping;
    mapping.propose(source->columns);
    ContactImport import(contacts.tables, prompter);
    import.RebuildIndexes = [&contacts] { contacts.lifecycle.RebuildIndexes(); };
    say(QStringLiteral("importing"));
    import.importRows(*source, mapping.targets(), QStringLiteral("Imported"));
    return 0;
}

// Backs up to the program's own backup directory, or restores from it.
int backUpOrRestore(ContactsWithRules& contacts, DatabaseBackup::Operation operation)
{
    PrintingPrompter prompter;
    VeltranoSettings settings;
    settings.backupDirectory = ProgramDirectory::defaultBackupDirectory();
    DatabaseBackup backup(contacts.tables, contacts.clock, prompter);
    if (operation == DatabaseBackup::Operation::Restore) {
        say(QStringLiteral("restoring"));
        backup.Restore(settings);
    } else {
        backup.BackUp(settings);
    }
    return 0;
}

// The SyncML window's part: the report and the messages go to the output.
class PrintingSyncView : public SyncSessionView {
    void addReportLine(const QString& line) override { say(QStringLiteral("report ") + line); }
    void showMessage(const QString& text) override { say(QStringLiteral("shown ") + text); }
};

int synchronize(ContactsWithRules& contacts, const QStringList& arguments)
{
    const QString settingsPath = ProgramDirectory::filePath(ProgramDirectory::SettingsFileName);
    VeltranoSettings settings = readSettingsFile(settingsPath, {}).value_or(VeltranoSettings{});
    SyncState state(ProgramDirectory::filePath(SyncState::FileName));
    PrintingSyncView view;
    SyncSession session(contacts.tables, contacts.lifecycle, state, contacts.clock, view);
    session.rebuildIndexes = [&contacts] { contacts.lifecycle.RebuildIndexes(); };
    session.values.SessionHost = arguments.value(2);
    session.values.SessionUser = arguments.value(3);
    session.values.SessionPassword = arguments.value(4);
    session.values.SessionDatabase = QStringLiteral("contacts");
    session.values.ItemCounter = settings.itemCounter;
    say(QStringLiteral("syncing"));
    session.RunSyncSession();

    std::string line;
    std::getline(std::cin, line);
    settings.itemCounter = int(session.values.ItemCounter);
    const bool settingsWritten = writeSettingsFile(settingsPath, settings);
    QString error;
    const bool stateWritten = state.SaveSyncState(&error);
    say(settingsWritten && stateWritten ? QStringLiteral("closed")
                                        : QStringLiteral("not closed ") + error);
    return settingsWritten && stateWritten ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString operation = arguments.value(1);
    ProgramState::StartupInProgress = false;
    if (operation == QLatin1String("settings")) {
        VeltranoSettings settings;
        settings.lastHarvestedMessage = arguments.value(2);
        say(writeSettingsFile(ProgramDirectory::filePath(ProgramDirectory::SettingsFileName),
                              settings)
                ? QStringLiteral("written")
                : QStringLiteral("not written"));
        return 0;
    }
    ContactsVeltrano::ensureDataDirectory();
    // The tables open as at the program's start, mending what a process killed half way left.
    ContactsWithRules contacts(ProgramDirectory::dataDirectory());
    if (operation == QLatin1String("start"))
        return 0;
    if (operation == QLatin1String("save"))
        return saveContacts(contacts);
    if (operation == QLatin1String("import"))
        return importFile(contacts, arguments.value(2));
    if (operation == QLatin1String("backup"))
        return backUpOrRestore(contacts, DatabaseBackup::Operation::Backup);
    if (operation == QLatin1String("restore"))
        return backUpOrRestore(contacts, DatabaseBackup::Operation::Restore);
    if (operation == QLatin1String("sync"))
        return synchronize(contacts, arguments);
    say(QStringLiteral("unknown operation ") + operation);
    return 2;
}
