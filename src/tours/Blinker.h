#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

// Makes one control blink to show where to act. Each blink switches its look; two blinks in a
// row give it back exactly the look it had.
class Blinker {
public:
    // The control to blink from now on; the former one gets back its look first.
    void setTarget(QWidget* target);
    QWidget* target() const { return m_target; }
    // Whether the control shows its blinking look now.
    bool on() const { return m_on; }

    // Switches the look of the control according to its kind:
    // - a tool button is drawn flat or raised;
    // - a push button exchanges its caption with the kept caption (empty at first);
    // - a page of a tab widget has its tab highlighted or not;
    // - a combo box, an edit or a group box has its colour and its font colour replaced by
    //   their contrast colours;
    // - a check box has its font colour replaced so;
    // - any other control (a panel) has its colour replaced so.
    void blink();
    // Gives the control back its own look when it blinks now.
    void restore();

private:
    void switchColors(bool background, bool text);

    QPointer<QWidget> m_target;
    bool m_on = false;
    QString m_keptCaption;
    QPalette m_ownPalette;    // the palette the control had set before the blink
    bool m_hadOwnPalette = false;
    bool m_autoFill = false;
    QColor m_tabColor;
};
