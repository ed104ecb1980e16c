/*
 * Builds the language radio buttons with clickable flags and the matching checkable menu items,
 * and switches the interface language. The radio buttons are the single source of the choice:
 * their toggled handlers set the English flag used by lookups and mirror the check onto the menu
 * items, and SwitchLanguage reads them to pick its target. A switch sets Qt's language,
 * retranslates the main window and then each still-living window from setWindows, records the new
 * language name and emits switched.
 */
#include "LanguageChoice.h"

#include "ClickableLabel.h"
#include "FlagPictures.h"
#include "QtLanguage.h"
#include "TranslateText.h"
#include "UiLog.h"
#include "WindowTranslation.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QMenu>
#include <QRadioButton>

namespace {

// Both flag pixmaps are requested at this size.
const QSize FlagSize(36, 24);

// A flag answers clicks.
ClickableLabel* flagLabel(const char* objectName, const QPixmap& flag, QWidget* parent)
{
    auto* label = new ClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setPixmap(flag);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QRadioButton* radioButton(const char* objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

} // namespace

LanguageChoice::LanguageChoice(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
}

QWidget* LanguageChoice::createControls(QWidget* parent)
{
    auto* controls = new QWidget(parent);
    controls->setObjectName(QStringLiteral("PanelLanguage"));
    m_english = radioButton("RadioButtonEnglish", QStringLiteral("English"), controls);
    m_portuguese = radioButton("RadioButtonPortuguese", QStringLiteral("Português"), controls);
    // English starts checked. This happens before the toggled handlers are connected, so it sets
    // no language and touches no menu item.
    m_english->setChecked(true);
    // The buttons set the language every lookup uses; a click also switches the windows.
    connect(m_english, &QRadioButton::toggled, this, [this] {
        SetInterfaceIsEnglish(m_english->isChecked());
        if (m_menuEnglish)
            m_menuEnglish->setChecked(m_english->isChecked());
    });
    connect(m_portuguese, &QRadioButton::toggled, this, [this] {
        SetInterfaceIsEnglish(!m_portuguese->isChecked());
        if (m_menuPortuguese)
            m_menuPortuguese->setChecked(m_portuguese->isChecked());
    });
    // clicked comes only from the user or click(), not from setChecked, so the programmatic checks
    // in the choose and menu methods do not switch twice; those methods call SwitchLanguage
    // themselves.
    for (QRadioButton* button : {m_english, m_portuguese})
        connect(button, &QRadioButton::clicked, this, &LanguageChoice::SwitchLanguage);

    auto* layout = new QGridLayout(controls);
    ClickableLabel* english = flagLabel("ImageEnglish", FlagPictures::english(FlagSize), controls);
    connect(english, &ClickableLabel::clicked, this, &LanguageChoice::chooseEnglish);
    layout->addWidget(english, 0, 0);
    layout->addWidget(m_english, 0, 1);
    ClickableLabel* portuguese =
        flagLabel("ImagePortuguese", FlagPictures::portuguese(FlagSize), controls);
    connect(portuguese, &ClickableLabel::clicked, this, &LanguageChoice::choosePortuguese);
    layout->addWidget(portuguese, 1, 0);
    layout->addWidget(m_portuguese, 1, 1);
    layout->setColumnStretch(2, 1);
    return controls;
}

void LanguageChoice::addMenuItems(QMenu* language)
{
    // The group makes the two menu items exclusive, and the toggled handlers keep their checks in
    // step with the radio buttons once they exist.
    auto* languages = new QActionGroup(language);
    m_menuEnglish = language->addAction(TranslateText(QStringLiteral("&English")));
    m_menuEnglish->setObjectName(QStringLiteral("English1"));
    m_menuPortuguese = language->addAction(TranslateText(QStringLiteral("&Português")));
    m_menuPortuguese->setObjectName(QStringLiteral("Portugues1"));
    for (QAction* item : {m_menuEnglish, m_menuPortuguese}) {
        item->setCheckable(true);
        languages->addAction(item);
    }
    m_menuEnglish->setChecked(true);
    connect(m_menuEnglish, &QAction::triggered, this, &LanguageChoice::MenuEnglishClick);
    connect(m_menuPortuguese, &QAction::triggered, this, &LanguageChoice::MenuPortugueseClick);
}

void LanguageChoice::setWindows(const QList<QWidget*>& windows)
{
    m_windows.clear();
    // Windows are held through QPointer, so a window deleted later reads as null and
    // SwitchLanguage skips it.
    for (QWidget* window : windows)
        m_windows << window;
}

void LanguageChoice::SwitchLanguage()
{
    const QString target =
        m_portuguese->isChecked() ? QStringLiteral("Portuguese") : QStringLiteral("English");
    // Translation capture is set from its request before the early return, so it is refreshed even
    // when the language does not change.
    SetTranslationCapture(TranslationCaptureRequested());
    // Nothing is retranslated when the recorded name already matches, for example when the user
    // clicks the English button while English is current.
    if (CurrentLanguageName() == target)
        return;
    QtLanguage::follow(InterfaceIsEnglish());
    TranslateWindow(m_mainWindow);
    for (QWidget* window : std::as_const(m_windows)) {
        if (window)
            TranslateWindow(window);
    }
    // The name is recorded only after every window is translated, and the next call compares
    // against it.
    SetCurrentLanguageName(target);
    qCInfo(lcUi).noquote() << "Interface language:" << target;
    emit switched();
}

void LanguageChoice::chooseEnglish()
{
    m_english->setChecked(true);
    // Setting the flag here also covers the case where English was already checked, so toggled did
    // not fire.
    SetInterfaceIsEnglish(m_english->isChecked());
    SwitchLanguage();
}

void LanguageChoice::choosePortuguese()
{
    m_portuguese->setChecked(true);
    SwitchLanguage();
}

void LanguageChoice::MenuEnglishClick()
{
    // Setting the radio buttons fires their toggled handlers, which set the flag and the menu
    // checks before SwitchLanguage reads the buttons.
    m_english->setChecked(true);
    m_portuguese->setChecked(false);
    SwitchLanguage();
}

void LanguageChoice::MenuPortugueseClick()
{
    m_english->setChecked(false);
    m_portuguese->setChecked(true);
    SwitchLanguage();
}
