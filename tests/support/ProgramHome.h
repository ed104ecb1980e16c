#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// A fresh program directory for one test case, named to the program through VELTRANO_HOME.
class ProgramHome {
public:
    ProgramHome() { qputenv("VELTRANO_HOME", dir.path().toUtf8()); }
    ~ProgramHome() { qunsetenv("VELTRANO_HOME"); }
    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};
