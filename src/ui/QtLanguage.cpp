#include "QtLanguage.h"

#include "UiLog.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace {

// The locale the program started in: the user's own.
QLocale startupLocale()
{
    static const QLocale startup;
    return startup;
}

QTranslator& portugueseQtTexts()
{
    static QTranslator translator;
    return translator;
}

// Qt ships its Portuguese as one file, named after Portugal's or Brazil's.
bool loadPortugueseQtTexts()
{
    QTranslator& translator = portugueseQtTexts();
    if (!translator.isEmpty())
        return true;
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (QLocale::Territory territory : {QLocale::Portugal, QLocale::Brazil}) {
        if (translator.load(QLocale(QLocale::Portuguese, territory), QStringLiteral("qtbase"),
                            QStringLiteral("_"), directory))
            return true;
    }
    qCWarning(lcUi) << "Qt's Portuguese texts not found in" << directory;
    return false;
}

} // namespace

QLocale QtLanguage::englishLocaleFor(const QLocale& own)
{
    if (own.language() == QLocale::English || own.language() == QLocale::C)
        return own;
    const QLocale local(QLocale::English, own.territory());
    return local.territory() == own.territory()
               ? local
               : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

QLocale QtLanguage::interfaceLocale(bool english)
{
    return english ? englishLocaleFor(startupLocale())
                   : QLocale(QLocale::Portuguese, QLocale::Portugal);
}

void QtLanguage::follow(bool english)
{
    startupLocale(); // taken before the first change of the default
    if (english)
        QCoreApplication::removeTranslator(&portugueseQtTexts());
    else if (loadPortugueseQtTexts())
        QCoreApplication::installTranslator(&portugueseQtTexts());
    const QLocale locale = interfaceLocale(english);
    QLocale::setDefault(locale);
    // Widgets took the default locale when they were made; each window passes the new one on
    // to its controls, date edits and calendars among them.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->setLocale(locale);
}
