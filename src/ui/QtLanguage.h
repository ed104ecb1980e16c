#pragma once

#include <QLocale>

// Qt's own texts (standard buttons, file dialogs) and the locale (dates, calendar month and
// day names) in the interface language.
namespace QtLanguage {

// The locale the interface shows dates in for its language.
QLocale interfaceLocale(bool english);

// The English interface for a user whose own locale is `own`: that locale when it is English
// already; otherwise English as written in the user's country when Qt knows it (dates in the
// country's order), else British English, whose day-first dates most of the world reads.
QLocale englishLocaleFor(const QLocale& own);

// Installs Qt's Portuguese translations, or removes them for English, makes the language's
// locale the default and hands it to every window already open. A missing translation file
// is logged; the locale changes all the same.
void follow(bool english);

} // namespace QtLanguage
