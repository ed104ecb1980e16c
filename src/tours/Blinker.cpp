/*
 * Makes a control blink by switching one visible feature each call, chosen by the control's type:
 * a tool button's raised look, a push button's caption, a tab's text colour, or palette colours.
 * blink alternates between the switched and the original state, and restore adds the one extra
 * call that brings an on state back, which setTarget uses before moving to another control.
 */
#include "Blinker.h"

#include "GraphicsHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The tab widget whose page the control is, and its position there.
QTabWidget* tabOf(QWidget* page, int* index)
{
    // A tab widget's page sits in its internal stacked widget, whose parent is the tab widget
    // itself; any other parentage means the control is not a tab page.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!pages)
        return nullptr;
    *index = pages->indexOf(page);
    return *index >= 0 ? pages : nullptr;
}

const QPalette::ColorRole BackgroundRoles[] = {QPalette::Window, QPalette::Base,
                                               QPalette::Button};
const QPalette::ColorRole TextRoles[] = {QPalette::WindowText, QPalette::Text,
                                         QPalette::ButtonText};

} // namespace

void Blinker::setTarget(QWidget* target)
{
    restore();
    m_target = target;
    m_on = false;
}

void Blinker::restore()
{
    if (m_on)
        blink();
}

void Blinker::blink()
{
    if (!m_target) {
        m_on = false;
        return;
    }
    m_on = !m_on;
    QWidget* control = m_target;
    int tab = -1;
    if (auto* speedButton = qobject_cast<QToolButton*>(control)) {
        speedButton->setAutoRaise(!speedButton->autoRaise());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QString caption = button->text();
        // Captions are swapped, so two calls put the original caption back.
        button->setText(m_keptCaption);
        m_keptCaption = caption;
    } else if (QTabWidget* pages = tabOf(control, &tab)) {
        QTabBar* bar = pages->tabBar();
        if (m_on) {
            // The tab's colour is kept when the blink turns on and put back when it turns off.
            m_tabColor = bar->tabTextColor(tab);
            bar->setTabTextColor(tab, bar->palette().color(QPalette::Highlight));
        } else {
            bar->setTabTextColor(tab, m_tabColor);
        }
    } else if (qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
               qobject_cast<QTextEdit*>(control) || qobject_cast<QGroupBox*>(control)) {
        // Edits, combo boxes and group boxes switch both background and text; check boxes only
        // their text; everything else only its background.
        switchColors(true, true);
    } else if (qobject_cast<QCheckBox*>(control)) {
        switchColors(false, true);
    } else {
        switchColors(true, false);
    }
}

void Blinker::switchColors(bool background, bool text)
{
    QWidget* control = m_target;
    if (!m_on) {
        // Back to the palette the control had, inherited colours following the window again.
        control->setPalette(m_hadOwnPalette ? m_ownPalette : QPalette());
        control->setAutoFillBackground(m_autoFill);
        return;
    }
    // When the control had no palette of its own, it gets an empty palette back, so it follows its
    // parent's colours again instead of a frozen copy.
    m_hadOwnPalette = control->testAttribute(Qt::WA_SetPalette);
    m_ownPalette = control->palette();
    m_ownPalette.setResolveMask(control->palette().resolveMask());
    m_autoFill = control->autoFillBackground();
    QPalette contrast = control->palette();
    if (background) {
        for (QPalette::ColorRole role : BackgroundRoles)
            contrast.setColor(role, ContrastColor(contrast.color(role)));
        // Without auto-fill, a changed Window colour would not be painted behind the control.
        control->setAutoFillBackground(true);
    }
    if (text) {
        for (QPalette::ColorRole role : TextRoles)
            contrast.setColor(role, ContrastColor(contrast.color(role)));
    }
    control->setPalette(contrast);
}
