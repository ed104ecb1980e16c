/*
 * Builds the guided tours' small tool window and hands its label and step buttons to a TourGuide,
 * which is connected to the action, Previous and Next buttons. The window itself only centres
 * itself over the main window each time it is shown and tells the guide when it appears or
 * disappears. Exit simply asks the window to close, and closeEvent lets the guide refuse that
 * while the window is visible.
 */
#include "FormViRiDaDe.h"

#include "TourGuide.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Qt::Tool together with WindowStaysOnTopHint keeps the window above the program's other windows.
// The size is fixed, so the user cannot resize it.
TFormViRiDaDe::TFormViRiDaDe(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FormViRiDaDe"));
    setWindowTitle(TranslateText(QStringLiteral("Doza Viz Iv Ovadavi")));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(337, 115);

    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("LabelViRiDaDe"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    QPalette teal = message->palette();
    teal.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x80));
    message->setPalette(teal);

    // The action button starts hidden and without text; it is handed to the guide below together
    // with the label.
    auto* action = TranslatedButton("BitBtnBotaoAccao", "", this);
    action->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    action->hide();
    auto* previous = TranslatedButton("BitBtnPrevious", "Previous", this);
    auto* exit = TranslatedButton("BitBtn1", "Exit", this);
    auto* forward = TranslatedButton("BitBtnForward", "Next", this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);
    column->addWidget(message, 1);
    column->addWidget(action, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(previous);
    row->addStretch(1);
    row->addWidget(exit);
    row->addWidget(forward);
    column->addLayout(row);

    // The guide receives the window, the label, the action button and the Previous and Next
    // buttons. Exit is not given to it and only requests a close.
    m_guide = new TourGuide({this, message, action, previous, forward}, mainWindow, this);
    connect(action, &QPushButton::clicked, m_guide, &TourGuide::RunAction);
    connect(previous, &QPushButton::clicked, m_guide, &TourGuide::Previous);
    connect(forward, &QPushButton::clicked, m_guide, &TourGuide::Next);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void TFormViRiDaDe::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Moving after the base handler means rect() already has the fixed size. The centring uses the
    // main window's frame geometry, title bar included.
    move(m_mainWindow->frameGeometry().center() - rect().center());
    m_guide->windowShown();
}

void TFormViRiDaDe::hideEvent(QHideEvent* event)
{
    // The guide is told about the hide before the base hide handling runs.
    m_guide->windowHidden();
    QWidget::hideEvent(event);
}

// A close of a window that is already hidden is always accepted. For a visible window the guide's
// mayClose decides, and an ignored event leaves the window open.
void TFormViRiDaDe::closeEvent(QCloseEvent* event)
{
    // Inside a tour reached through an action button, closing returns to the calling step.
    if (!isVisible() || m_guide->mayClose())
        event->accept();
    else
        event->ignore();
}
