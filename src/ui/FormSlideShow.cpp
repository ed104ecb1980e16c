/*
 * Runs a maximised, modal slide show of the contacts in the current search result. It has two
 * modes: a classic one that paints the contact's stored picture, and, when the animation option is
 * on and OpenGL works, a carousel scene drawn over the same area. Each move goes through moveNext
 * or movePrior on the memberships table and then ShowSlide. ShowSlide syncs the contact, picks the
 * mode, runs the carousel's turning steps, sets the caption and rearms the timer from the seconds
 * setting. prepareCarousel asks the prefetcher for the pictures around the current position and
 * builds the carousel's empty slots from them; keys, mouse buttons and the timer all drive the
 * same moves.
 */
#include "FormSlideShow.h"

#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactSearch.h"
#include "ContactTables.h"
#include "ControlsDetached.h"
#include "GuardedApplication.h"
#include "PicturePrint.h"
#include "ProcessHelpers.h"
#include "Prompter.h"
#include "ShowPictureBlob.h"
#include "SlidePictures.h"
#include "SlideScene.h"
#include "TranslateText.h"
#include "UiLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QOpenGLContext>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>

// The classic mode's picture: centred, shrunk to fit when larger than the window, or
// stretched over the whole window.
class SlideImage : public QWidget {
public:
    explicit SlideImage(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Image1"));
    }
    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        update();
    }
    const QImage& picture() const { return m_picture; }
    bool stretch = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A null picture paints nothing and leaves the window's white background.
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (stretch) {
            painter.drawImage(rect(), m_picture);
            return;
        }
        QSize size = m_picture.size();
        // Only larger pictures are shrunk, keeping their proportions, while smaller ones stay at
        // their own size; a 1600x1200 picture in an 800x800 area becomes 800x600, centred with
        // about 100 pixels above and below.
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        QRect placed(QPoint(0, 0), size);
        placed.moveCenter(rect().center());
        painter.drawImage(placed, m_picture);
    }

private:
    QImage m_picture;
};

TFormSlideShow::TFormSlideShow(QWidget* parent)
    : QDialog(parent), m_prefetch(std::make_unique<SlidePrefetch>())
{
    setObjectName(QStringLiteral("FormSlideShow"));
    setWindowTitle(TranslateText(QStringLiteral("Slide show")));
    setModal(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, Qt::white);
    setPalette(shade);
    setAutoFillBackground(true);
    auto* stack = new QStackedLayout(this);
    // StackAll keeps every widget of the stack in the same area; the visibility calls in ShowSlide
    // choose which one is seen.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_image = new SlideImage(this);
    stack->addWidget(m_image);

    // The carousel's context is made now: a machine without OpenGL keeps the classic show.
    auto scene = std::make_unique<SlideScene>();
    // When Loaded throws, the unique_ptr deletes the scene and m_scene is not set, which
    // carouselAvailable reads as no carousel.
    try {
        scene->OpenGL1.Loaded();
        m_scene = scene.release();
        m_scene->setParent(this);
        m_scene->hide();
        stack->addWidget(m_scene);
    } catch (const OpenGLError& error) {
        m_carouselError = error.text();
        qCWarning(lcUi) << "The slide show has no carousel here:" << error.text();
    }

    // Every escaped error of the program is followed by the OpenGL errors still pending.
    GuardedApplication::setPendingErrors([this] { return pendingOpenGLErrors(); });

    m_title = new QLabel(TranslateText(QStringLiteral("Title")), this);
    m_title->setObjectName(QStringLiteral("LabelTituloEmAnimated"));
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_title->font();
    font.setBold(true);
    font.setPixelSize(24);
    m_title->setFont(font);
    QPalette navy = m_title->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_title->setPalette(navy);
    m_title->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Each tick moves to the next membership row and shows it with the turning animation; after
    // the last row the timer stops.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (moveNext())
            ShowSlide(true, true);
        else
            m_timer->stop();
    });
}

TFormSlideShow::~TFormSlideShow()
{
    // The error hook captures this window, so it is removed before the window goes.
    GuardedApplication::setPendingErrors({});
}

QStringList TFormSlideShow::pendingOpenGLErrors()
{
    if (!m_scene || !m_scene->isValid())
        return {};
    // The scene's context is asked, and whatever context was current is made current again.
    QOpenGLContext* current = QOpenGLContext::currentContext();
    QSurface* surface = current ? current->surface() : nullptr;
    m_scene->makeCurrent();
    const QStringList texts = TOpenGL::takePendingErrors();
    // The earlier context is made current again only when there was one and it differs from the
    // scene's.
    if (current && current != m_scene->context())
        current->makeCurrent(surface);
    return texts;
}

void TFormSlideShow::setSource(Source source)
{
    m_source = std::move(source);
}

void TFormSlideShow::setLogo(const QImage& logo)
{
    if (m_scene)
        m_scene->setLogo(logo);
}

bool TFormSlideShow::carouselAvailable() const
{
    return m_scene && m_carouselError.isEmpty();
}

bool TFormSlideShow::stretched() const
{
    return m_image->stretch;
}

bool TFormSlideShow::animatedMode() const
{
    return m_source.animation && m_source.animation() && carouselAvailable();
}

void TFormSlideShow::BitBtnStartSlideShowClick()
{
    if (!m_source.search || !m_source.tables)
        return;
    // An empty search result is reported, and the show does not start.
    if (m_source.search->ResultCount() == 0) {
        if (m_source.prompter)
            m_source.prompter->confirmation(
                TranslateText(QStringLiteral("No contacts available.")));
        return;
    }
    // Without OpenGL the animated show goes on in the classic mode, once told why.
    if (m_source.animation && m_source.animation() && !carouselAvailable() && m_source.prompter)
        m_source.prompter->error(m_carouselError);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The timer is started before the first slide so that ShowSlide sees it running and restarts
    // it with the interval from the seconds setting.
    m_timer->start();
    // The picture, the carousel's slots and the prefetched pictures of an earlier show are
    // dropped, so none of them appears in this one.
    m_image->setPicture({});
    if (m_scene)
        m_scene->clearSlots();
    m_prefetch->clear();
    ShowSlide(false, true);
    QApplication::restoreOverrideCursor();
    // The whole screen's work area even where no window manager maximises.
    if (QScreen* shown = parentWidget() ? parentWidget()->screen() : screen())
        setGeometry(shown->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Blocks until the show is closed; done stops the timer.
    exec();
}

QString TFormSlideShow::caption(bool animated) const
{
    const Table& memberships = m_source.tables->ClientDataSetNamesGroups;
    // resultPosition is zero-based and shown plus one, so the third contact of 10 reads "CONTACT 3
    // of 10"; the stretch hint appears only in classic mode, where stretching shows.
    const int position =
        m_source.search->resultPosition(qint32(memberships.asInteger(QStringLiteral("Order"))));
    return memberships.asString(QStringLiteral("Name")) +
           TranslateText(QStringLiteral("     CONTACT ")) + QString::number(position + 1) +
           TranslateText(QStringLiteral(" of ")) + QString::number(m_source.search->ResultCount()) +
           QStringLiteral("     (") + (animated ? QString() : QStringLiteral("S=Stretch     ")) +
           QStringLiteral("P=Print    Mouse Buttons: Left=PREVIOUS  Right=NEXT)");
}

void TFormSlideShow::ShowSlide(bool animate, bool forward)
{
    try {
        const bool animated = animatedMode();
        // A slide shown without a turn in animated mode, such as the first one, gets its carousel
        // slots built before the scene is shown.
        if (animated && !animate)
            prepareCarousel();
        m_image->setVisible(!animated);
        if (m_scene)
            m_scene->setVisible(animated);
        // The timer is stopped while the slide is prepared; whether it was running decides whether
        // it starts again at the end.
        const bool wasRunning = m_timer->isActive();
        m_timer->stop();
        if (!animated) {
            const Table& photos = m_source.tables->ClientDataSetPhotos;
            m_source.lifecycle->SyncContactToMembership();
            m_image->setPicture(StoredPictureImage(photos.asBlob(ContactField::Picture)));
        }
        setWindowTitle(caption(animated));
        m_title->hide();
        // The turn runs before the carousel is prepared again, so the slots for the new position
        // are built once it has turned, and the title appears only after the turn.
        if (animate && animated)
            runTransition(forward);
        if (animated) {
            prepareCarousel();
            m_source.lifecycle->SyncContactToMembership();
            placeTitle();
            m_title->show();
            m_title->raise();
            m_scene->update();
        }
        bool whole = false;
        // The seconds setting must be a whole number once blanks are trimmed: "5" gives a 5000 ms
        // interval, while an empty or non-numeric text leaves the interval at 0.
        const int seconds = m_source.seconds ? m_source.seconds().trimmed().toInt(&whole) : 0;
        if (!whole) {
            // No automatic advance, neither now nor after the next key or click.
            m_timer->setInterval(0);
            return;
        }
        m_timer->setInterval(seconds * 1000);
        // A value of 0 or below is accepted but never restarts the timer, and restartTimer also
        // refuses such an interval.
        if (wasRunning && seconds > 0)
            m_timer->start();
    } catch (const TableError& error) {
        // A slide that fails is only logged; the show stays open.
        qCWarning(lcUi) << "A slide could not be shown:" << error.message();
    } catch (const std::exception& error) {
        qCWarning(lcUi) << "A slide could not be shown:" << error.what();
    }
}

void TFormSlideShow::runTransition(bool forward)
{
    // Each of the Carousel::Steps turns takes at least 25 ms; a step that took 10 ms waits another
    // 15 through Delay.
    for (int step = 1; step <= Carousel::Steps; ++step) {
        QElapsedTimer clock;
        clock.start();
        m_scene->carousel.turn(forward);
        m_scene->repaint();
        if (transitionStepped)
            transitionStepped(step);
        // Events are processed between steps so keys and clicks still act; closing the window
        // during the turn ends it after the current step, from the second step on.
        QCoreApplication::processEvents();
        if (!isVisible() && step > 1)
            return;
        const qint64 spent = clock.elapsed();
        if (spent < 25)
            Delay(int(25 - spent));
    }
}

void TFormSlideShow::prepareCarousel()
{
    Table& memberships = m_source.tables->ClientDataSetNamesGroups;
    m_title->setText(memberships.asString(QStringLiteral("Name")));
    const int position =
        m_source.search->resultPosition(qint32(memberships.asInteger(QStringLiteral("Order"))));
    const auto& result = m_source.search->SearchResult();
    const int count = int(result.size());
    // The pictures within reach, and the ones a turn brings next, go to the decoders first.
    QSet<qint32> near;
    {
        Table& photos = m_source.tables->ClientDataSetPhotos;
        const ControlsDetached detached(photos);
        // Looking up each contact moves the photos table; the guard syncs it back to the current
        // membership when the block ends, even on a throw.
        const auto backToCurrent =
            qScopeGuard([this] { m_source.lifecycle->SyncContactToMembership(); });
        for (int k = -Carousel::Reach - 1; k <= Carousel::Reach + 1; ++k) {
            const int at = position + k;
            // A position below 0 means the current contact is outside the result, so nothing is
            // requested; offsets past either end of the result are skipped.
            if (position < 0 || at < 0 || at >= count)
                continue;
            const qint32 contact = result[size_t(at)].OrderPhotos;
            near.insert(contact);
            // A contact already requested is not looked up again; one whose photos row is not
            // found is requested with an empty picture.
            if (m_prefetch->requested(contact))
                continue;
            const bool found =
                m_source.lifecycle->SyncContactToMembership(QString::number(contact));
            m_prefetch->request(contact,
                                found ? photos.asBlob(ContactField::Picture) : QByteArray());
        }
    }
    for (int k = -Carousel::Reach; k <= Carousel::Reach; ++k) {
        const int at = position + k;
        // Only empty slots are built, so slots kept from earlier positions are not rebuilt.
        if (m_scene->carousel.slot(k).filled() || position < 0 || at < 0 || at >= count)
            continue;
        m_scene->buildSlot(k, m_prefetch->pictures(result[size_t(at)].OrderPhotos));
    }
    // Prefetched pictures for contacts outside the near set are dropped.
    m_prefetch->keepOnly(near);
}

void TFormSlideShow::placeTitle()
{
    // The title sits near the top: in a 700-pixel-high window it starts 20 pixels down and is 46
    // pixels high, and its height is never below 30.
    m_title->setGeometry(0, height() / 35, width(), std::max(30, height() / 15));
}

void TFormSlideShow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeTitle();
}

bool TFormSlideShow::moveNext()
{
    Table& memberships = m_source.tables->ClientDataSetNamesGroups;
    // Returns false once the move passes the last row; the timer's tick then stops the automatic
    // advance.
    memberships.next();
    return !memberships.eof();
}

bool TFormSlideShow::movePrior()
{
    Table& memberships = m_source.tables->ClientDataSetNamesGroups;
    memberships.prior();
    return !memberships.bof();
}

void TFormSlideShow::restartTimer()
{
    if (m_timer->interval() > 0)
        m_timer->start();
}

void TFormSlideShow::keyPressEvent(QKeyEvent* event)
{
    // Any key stops the automatic advance, and only forward moves start it again, so going back
    // leaves it stopped.
    m_timer->stop();
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (movePrior())
            ShowSlide(true, false);
        return;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (moveNext()) {
            ShowSlide(true, true);
            restartTimer();
        }
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Keys that give no printable text, such as Shift, do nothing more.
    if (text.isEmpty() || !text.front().isPrint())
        return;
    if (text.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0) {
        printWindow();
    } else if (text.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        m_image->stretch = !m_image->stretch;
        m_image->update();
    } else if (moveNext()) {
        ShowSlide(false, true);
    }
}

void TFormSlideShow::mousePressEvent(QMouseEvent* event)
{
    m_timer->stop();
    if (event->button() == Qt::LeftButton) {
        if (movePrior())
            ShowSlide(true, false);
    } else if (event->button() == Qt::RightButton) {
        if (moveNext()) {
            ShowSlide(true, true);
            restartTimer();
        }
    }
}

void TFormSlideShow::printWindow()
{
    if (!m_source.printerSetUp)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // A false answer from printerSetUp cancels the print.
    if (!m_source.printerSetUp(printer))
        return;
    // The printed page is the window's contents as they look now, title label included.
    const QImage shown = grab().toImage();
    if (!PrintPictureScaled(shown, printer) && m_source.prompter)
        m_source.prompter->error(TranslateText(QStringLiteral("The report could not be printed:")) +
                                 QLatin1Char('\n') + printer.printerName());
}

void TFormSlideShow::done(int result)
{
    // The timer is stopped however the dialog ends, so no tick moves the table after the show is
    // closed.
    m_timer->stop();
    QDialog::done(result);
}
