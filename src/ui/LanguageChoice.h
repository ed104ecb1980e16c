#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QRadioButton;
class QWidget;

// The language controls of the main window (the two radio buttons with their flags on the
// Setup sub-page, and Preferences > Language in the menu) and the switch they drive.
class LanguageChoice : public QObject {
    Q_OBJECT
public:
    // `mainWindow` is walked first on every switch.
    explicit LanguageChoice(QWidget* mainWindow);

    // The radio buttons and flags, for the Setup sub-page.
    QWidget* createControls(QWidget* parent);
    // "English" and "Português" under Preferences > Language.
    void addMenuItems(QMenu* language);
    // The other windows, in the order a switch walks them after the main window.
    void setWindows(const QList<QWidget*>& windows);

    // Brings every window to the language of the radio buttons.
    void SwitchLanguage();
    // Checks the language's radio button and switches to it, as its flag does.
    void chooseEnglish();
    void choosePortuguese();
    void MenuEnglishClick();
    void MenuPortugueseClick();

signals:
    // Every window now speaks the language of the radio buttons.
    void switched();

private:
    QWidget* m_mainWindow;
    QList<QPointer<QWidget>> m_windows;
    QRadioButton* m_english = nullptr;
    QRadioButton* m_portuguese = nullptr;
    QAction* m_menuEnglish = nullptr;
    QAction* m_menuPortuguese = nullptr;
};
