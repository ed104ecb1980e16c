// The main window's presentation pages: printing the view and the slide show.
#include "FormContactManager.h"

#include "ContactPage.h"
#include "FormSlideShow.h"
#include "PrintPage.h"
#include "Prompter.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

// Builds the print page on the first call and returns that same page afterwards.
// connectPresentation and setSlideShowWindow both use m_printPage, so this has to run before
// either of them.
QWidget* TFormContactManager::buildPrintPage()
{
    if (!m_printPage)
        m_printPage = new PrintPage(m_tables, m_search, m_lifecycle);
    return m_printPage;
}

// Lays out the slide-show page as a column of two radio buttons, Classic (id 0) and Animation (id
// 1), beside a seconds field and a Start button. The two widgets kept as members are read later by
// the source callbacks set in setSlideShowWindow.
void TFormContactManager::buildSlideShowPage(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    auto* modes = new QGroupBox(page);
    modes->setObjectName(QStringLiteral("RadioGroupClassicOrAnimation"));
    auto* modesLayout = new QVBoxLayout(modes);
    m_classicOrAnimation = new QButtonGroup(modes);
    const char* items[] = {"Classic", "Animation"};
    for (int item = 0; item < 2; ++item) {
        auto* radio = new QRadioButton(TranslateText(QString::fromUtf8(items[item])), modes);
        radio->setObjectName(QStringLiteral("RadioGroupClassicOrAnimationItem%1").arg(item));
        // Each button's id is its index in items, so id 1 means Animation both in the click
        // handler and in source.animation.
        m_classicOrAnimation->addButton(radio, item);
        modesLayout->addWidget(radio);
    }
    // Classic is checked at the start so checkedId() reports a button even before any click.
    m_classicOrAnimation->button(0)->setChecked(true);
    // idClicked fires only on a user's click, not on the setChecked above. Choosing Animation
    // shows the recommendation only when a prompter exists.
    connect(m_classicOrAnimation, &QButtonGroup::idClicked, this, [this](int item) {
        // RadioGroupClassicOrAnimationClick
        if (item == 1 && m_prompter)
            m_prompter->confirmation(TranslateText(QStringLiteral(
                "RECOMMENDATION: only use in computers with OPENGL acceleration graphic card .")));
    });
    row->addWidget(modes, 0, Qt::AlignTop);

    auto* timing = new QVBoxLayout;
    auto* secondsRow = new QHBoxLayout;
    // The field holds plain text with "5" as its default, and source.seconds passes that text on
    // unconverted.
    m_editSeconds = new QLineEdit(QStringLiteral("5"), page);
    m_editSeconds->setObjectName(QStringLiteral("EditSeconds"));
    m_editSeconds->setFixedWidth(48);
    auto* secondsLabel = new QLabel(TranslateText(QStringLiteral("seconds per slide")), page);
    secondsLabel->setObjectName(QStringLiteral("LabelSecondsPerSlide"));
    secondsRow->addWidget(m_editSeconds);
    secondsRow->addWidget(secondsLabel);
    timing->addLayout(secondsRow);
    auto* start = TranslatedButton("BitBtnStartSlideShow2", "Start", page);
    start->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    // Start does nothing until setSlideShowWindow has stored a window.
    connect(start, &QPushButton::clicked, this, [this] {
        if (m_slideShow)
            m_slideShow->BitBtnStartSlideShowClick();
    });
    timing->addWidget(start, 0, Qt::AlignLeft);
    timing->addStretch(1);
    row->addLayout(timing);
    row->addStretch(1);
}

// m_contactPage and m_printPage must both exist before this runs, because connect needs live
// sender and receiver objects.
void TFormContactManager::connectPresentation()
{
    connect(m_contactPage, &ContactPage::printPictureWanted, m_printPage, &PrintPage::Button7Click);
}

// The slide show gets pointers and callbacks instead of values, so it reads the mode, the seconds
// text and the printer setup at the moment it asks. This window therefore has to outlive the slide
// show's use of them.
void TFormContactManager::setSlideShowWindow(TFormSlideShow* window)
{
    m_slideShow = window;
    TFormSlideShow::Source source;
    source.tables = &m_tables;
    source.search = &m_search;
    source.lifecycle = &m_lifecycle;
    source.prompter = m_prompter;
    source.animation = [this] { return m_classicOrAnimation->checkedId() == 1; };
    source.seconds = [this] { return m_editSeconds->text(); };
    source.printerSetUp = [this](QPrinter& printer) { return m_printPage->printerSetUp(printer); };
    window->setSource(std::move(source));
    // The application icon, drawn at 128 pixels, becomes the slide show's logo.
    window->setLogo(QApplication::windowIcon().pixmap(128).toImage());
    // The views' menu exists once the window is built.
    if (auto* item = findChild<QAction*>(QStringLiteral("SlideShow1")))
        connect(item, &QAction::triggered, window, &TFormSlideShow::BitBtnStartSlideShowClick,
                Qt::UniqueConnection);
    // UniqueConnection means calling this again for the same window does not make a menu item fire
    // twice. If an action is not found, its item is simply left unconnected.
    if (auto* print = findChild<QAction*>(QStringLiteral("Print1")))
        connect(print, &QAction::triggered, m_printPage, &PrintPage::ButtonPrintOneClick,
                Qt::UniqueConnection);
}
