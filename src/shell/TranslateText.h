#pragma once

#include <QString>

// Every text the program shows passes through here on its way to the screen.
QString TranslateText(const QString& text);

// The language in force: "English" when the program loads, "Portuguese" after a switch to it.
QString CurrentLanguageName();
// Makes Portuguese (or English) the language in force.
void SwitchLanguage(bool portuguese);
