#pragma once

#include <QStringList>

class QTextEdit;
class QWidget;

// A read-only text of the lines given, every line centred. Each line is a paragraph of its
// own, so the language switch translates them one by one.
QTextEdit* CentredText(const char* objectName, const QStringList& lines, QWidget* parent);
