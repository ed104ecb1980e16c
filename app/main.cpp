#include "ContactTables.h"
#include "FormContactManager.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString home = qEnvironmentVariable("VELTRANO_HOME", QCoreApplication::applicationDirPath());
    QDir programDirectory(home);
    QDir::setCurrent(programDirectory.absolutePath());
    programDirectory.mkpath(QStringLiteral("ContactsVeltranoDatabase"));

    ContactTables tables(programDirectory.filePath(QStringLiteral("ContactsVeltranoDatabase")));
    try {
        tables.openContactTables();
        tables.openPeopleTables();
    } catch (const TableError& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Veltrano Contact Manager"), error.message());
        return 1;
    }
    FormContactManager window(tables);
    window.showMaximized();
    const int result = app.exec();
    tables.closeAll();
    return result;
}
