/*
 * Runs the start-up splash window: a frameless, always-on-top picture with a progress bar that a
 * 250 ms timer moves forward while the bar is visible. PrepareSplash then hides the bar and shows
 * either the single welcome button or, when no settings file exists yet, the English and
 * Portuguese buttons in the bar's place. Any of these buttons closes the window, and Portuguese
 * emits portugueseChosen first. A click on the picture also closes it unless the pictureCloses
 * callback refuses, and every close emits closed.
 */
#include "SplashScreenContacts.h"

#include "SettingsFile.h"
#include "SplashPicture.h"
#include "TranslateText.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
const QSize ClientSize(598, 493);
constexpr int TickMs = 250;
} // namespace

TsplashScreenContacts::TsplashScreenContacts(const QString& settingsFile, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_settingsFile(settingsFile), m_picture(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_welcome(new QPushButton(this)), m_english(new QPushButton(this)),
      m_portuguese(new QPushButton(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("splashScreenContacts"));
    setFixedSize(ClientSize);
    // Centred on the primary screen; when there is none, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    m_picture->setObjectName(QStringLiteral("ImageSplash"));
    m_picture->setGeometry(rect());
    m_picture->setPixmap(SplashPicture());
    // The filter lets a click on the picture close the window.
    m_picture->installEventFilter(this);

    m_progress->setObjectName(QStringLiteral("ProgressBarSplash"));
    m_progress->setGeometry(40, 420, 518, 18);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);

    m_welcome->setObjectName(QStringLiteral("BitBtnWelcome"));
    m_welcome->setText(QStringLiteral("Welcome to Veltrano Contact Manager"));
    // The buttons share the progress bar's row and are only shown once PrepareSplash has hidden
    // the bar. English and Portuguese split the welcome button's width with a gap of 10: 40 + 254
    // = 294, then 304 + 254 = 558.
    m_welcome->setGeometry(40, 410, 518, 40);
    m_english->setObjectName(QStringLiteral("BitBtnEnglish"));
    m_english->setText(QStringLiteral("English   "));
    m_english->setGeometry(40, 410, 254, 40);
    m_portuguese->setObjectName(QStringLiteral("BitBtnPortuguese"));
    m_portuguese->setText(QStringLiteral("   Português"));
    m_portuguese->setGeometry(304, 410, 254, 40);
    for (QPushButton* button : {m_welcome, m_english, m_portuguese}) {
        button->hide();
        // The button is captured so that one handler can tell which button was pressed.
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); });
    }

    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &TsplashScreenContacts::TimerTick);
    m_timer->start();
}

void TsplashScreenContacts::setProgress(int position)
{
    m_progress->setValue(position);
}

int TsplashScreenContacts::progress() const
{
    return m_progress->value();
}

void TsplashScreenContacts::PrepareSplash(bool reshow)
{
    m_progress->hide();
    // A reshow always gets the welcome button; otherwise an existing settings file means this is
    // not the first run.
    const bool welcome = reshow || QFileInfo::exists(m_settingsFile);
    m_welcome->setVisible(welcome);
    m_english->setVisible(!welcome);
    m_portuguese->setVisible(!welcome);
    // The saved language is only read on the first showing; a reshow keeps whatever caption the
    // button already has.
    if (welcome && !reshow) {
        const auto saved = readSettingsFile(m_settingsFile, {});
        if (saved && saved->languageName == QLatin1String("Portuguese"))
            m_welcome->setText(QStringLiteral("Benvindo ao Veltrano Contact Manager"));
    }
    repaint();
    if (welcome && !reshow)
        m_welcome->setFocus();
}

void TsplashScreenContacts::setWelcomeCaption(const QString& caption)
{
    m_welcome->setText(caption);
}

void TsplashScreenContacts::setPictureCloses(std::function<bool()> pictureCloses)
{
    m_pictureCloses = std::move(pictureCloses);
}

void TsplashScreenContacts::ButtonClick(QPushButton* pressed)
{
    if (pressed == m_portuguese)
        emit portugueseChosen();
    close();
}

void TsplashScreenContacts::TimerTick()
{
    // One step per tick. QProgressBar ignores values beyond its maximum, so the bar stops at 100
    // after 25 seconds. Before the window is shown the bar is neither visible nor explicitly
    // hidden, so the timer keeps running; it stops only once PrepareSplash has hidden the bar.
    if (m_progress->isVisible())
        m_progress->setValue(m_progress->value() + 1);
    else if (m_progress->isHidden())
        m_timer->stop();
}

void TsplashScreenContacts::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

bool TsplashScreenContacts::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on the picture counts. Without a callback every click closes the window; with
    // one, the callback is asked each time.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease &&
        (!m_pictureCloses || m_pictureCloses()))
        close();
    return QWidget::eventFilter(watched, event);
}
