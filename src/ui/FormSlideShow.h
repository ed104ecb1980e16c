#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class ContactLifecycle;
class ContactSearch;
class ContactTables;
class Prompter;
class QLabel;
class QPrinter;
class QTimer;
class SlidePrefetch;
class SlideScene;

// The slide show: the contacts of the view one at a time in a maximised window, either as a
// picture ("Classic") or on the turning carousel ("Animation"), advanced by the timer, the
// keys and the mouse.
class TFormSlideShow : public QDialog {
    Q_OBJECT
public:
    explicit TFormSlideShow(QWidget* parent = nullptr);
    ~TFormSlideShow() override;

    // What the show works on, and the main window's choices it reads at each slide.
    struct Source {
        ContactTables* tables = nullptr;
        ContactSearch* search = nullptr;
        ContactLifecycle* lifecycle = nullptr;
        Prompter* prompter = nullptr;
        std::function<bool()> animation;  // "Animation" is chosen
        std::function<QString()> seconds; // the text of "seconds per slide"
        std::function<bool(QPrinter&)> printerSetUp;
    };
    void setSource(Source source);
    void setPrompter(Prompter* prompter) { m_source.prompter = prompter; }
    // The fixed picture in the middle of the carousel's strip.
    void setLogo(const QImage& logo);

    // "Start": the show from the current contact; answers when the window closes.
    void BitBtnStartSlideShowClick();
    void ShowSlide(bool animate, bool forward);

    // Whether the carousel can be drawn here, and why not when it cannot.
    bool carouselAvailable() const;
    QString carouselError() const { return m_carouselError; }
    SlideScene* scene() const { return m_scene; }
    QTimer* timer() const { return m_timer; }
    bool stretched() const;
    const SlidePrefetch& prefetch() const { return *m_prefetch; }
    // Called after each step of a transition has been drawn, with the step's number.
    std::function<void(int step)> transitionStepped;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    bool animatedMode() const;
    void prepareCarousel();
    void runTransition(bool forward);
    void placeTitle();
    // The next row; false at the end of the view.
    bool moveNext();
    bool movePrior();
    void restartTimer();
    void printWindow();
    QString caption(bool animated) const;
    QStringList pendingOpenGLErrors();

    Source m_source;
    class SlideImage* m_image = nullptr;
    QLabel* m_title = nullptr;
    QTimer* m_timer = nullptr;
    SlideScene* m_scene = nullptr;
    QString m_carouselError;
    bool m_carouselErrorShown = false;
    std::unique_ptr<SlidePrefetch> m_prefetch;
};
