/*
 * A progress window that polls a caller-given function every 250 ms and shows its answer, clamped
 * to 0..100, on a bar. showProgress resets the bar and the cancel flag and starts polling.
 * closeProgress stops polling, runs the bar up to 100 in paced steps, sets the title back to
 * "Please, wait...", shows the cancel button again, forgets the function and hides the window.
 * CANCEL, the title bar's close and Escape all end in closeProgress, and only CANCEL sets the
 * cancel flag.
 */
#include "FormProgression.h"

#include "ProcessHelpers.h"
#include "SettingsFile.h"
#include "TranslateText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TformProgression::TformProgression(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_bar(new QProgressBar(this)), m_cancel(new QPushButton(this)), m_timer(new QTimer(this)),
      m_pause(Delay)
{
    setObjectName(QStringLiteral("formProgression"));
    setWindowTitle(TranslateText(QStringLiteral("Please, wait...")));
    setFixedSize(604, 116);
    QPalette colours = palette();
    const int bgr = VeltranoSettings::MoneyGreen; // stored as 0x00BBGGRR
    // Red sits in the low byte: 0x00112233 gives red 0x33, green 0x22 and blue 0x11.
    colours.setColor(QPalette::Window, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, bgr >> 16));
    setPalette(colours);
    setAutoFillBackground(true);

    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
    m_cancel->setText(TranslateText(QStringLiteral("CANCEL")));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &TformProgression::cancel);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &TformProgression::tick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
}

void TformProgression::setMessage(const QString& message)
{
    setWindowTitle(message);
}

void TformProgression::setCancelVisible(bool visible)
{
    m_cancel->setVisible(visible);
}

void TformProgression::setProgressFunction(std::function<int()> progress)
{
    m_progress = std::move(progress);
}

void TformProgression::showProgress()
{
    m_bar->setValue(0);
    m_cancelled = false;
    // Without a progress function the bar stays at 0 until closing fills it.
    if (m_progress)
        m_timer->start();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    // Paints now instead of waiting for the event loop.
    repaint();
}

void TformProgression::tick()
{
    if (m_progress)
        m_bar->setValue(std::clamp(m_progress(), 0, 100));
}

int TformProgression::position() const
{
    return m_bar->value();
}

void TformProgression::cancel()
{
    const QString caption = m_cancel->text();
    const bool enabled = m_cancel->isEnabled();
    m_cancel->setText(TranslateText(QStringLiteral("Canceling...")));
    m_cancel->setEnabled(false);
    m_cancel->repaint();
    m_cancelled = true;
    closeProgress();
    // The caption and enabled state are put back so that the next showing has a working CANCEL.
    m_cancel->setText(caption);
    m_cancel->setEnabled(enabled);
}

// The bar completes in steps of at most 10, so the user sees the work end.
void TformProgression::closeProgress()
{
    m_timer->stop();
    while (m_bar->value() < 100) {
        // From 37 the bar goes 47, 57, and so on up to 97, then reaches 100 by a step of 3.
        m_bar->setValue(m_bar->value() + std::min(10, 100 - m_bar->value()));
        if (isVisible())
            m_bar->repaint();
        m_pause(100);
    }
    setWindowTitle(TranslateText(QStringLiteral("Please, wait...")));
    // Forgetting the function keeps a later showProgress that gets no new one from polling the old
    // one.
    m_progress = nullptr;
    m_cancel->setVisible(true);
    hide();
}

void TformProgression::closeEvent(QCloseEvent* event)
{
    closeProgress();
    event->accept();
}

// Escape ends in closeProgress without setting the cancel flag.
void TformProgression::reject()
{
    closeProgress();
}
