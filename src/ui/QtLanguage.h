#pragma once

#include <QLocale>

// Qt's own texts (standard buttons, file dialogs) and the locale (dates, calendar month and
// day names) in the interface language.
namespace QtLanguage {

// The locale the interface shows dates in for its language.
QLocale interfaceLocale(bool english);

// Installs Qt's Portuguese translations, or removes them for English, makes the language's
// locale the default and hands it to every window already open. A missing translation file
// is logged; the locale changes all the same.
void follow(bool english);

} // namespace QtLanguage
