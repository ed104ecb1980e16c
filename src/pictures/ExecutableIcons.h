#pragma once

#include <QByteArray>
#include <QList>

// The icons of a Windows program (PE image): one .ico file per icon group, in resource order,
// made from the group's directory and the icon images it names. Empty when the bytes are not a
// PE image or hold no icons; damaged tables are read only as far as they are whole.
QList<QByteArray> ExecutableIconFiles(const QByteArray& executable);
