/*
 * Filters key events for F1 or the Help key: either a press or a release shows and raises the help
 * window and is consumed, while every other event passes on.
 */
#include "HelpKeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

HelpKeyFilter::HelpKeyFilter(QWidget* helpWindow, QObject* parent)
    : QObject(parent), m_helpWindow(helpWindow)
{
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_F1 && key != Qt::Key_Help)
        return false;
    m_helpWindow->show();
    m_helpWindow->raise();
    return true;
}
