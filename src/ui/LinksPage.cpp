/*
 * Builds the Links page: a grid over ClientDataSetPhotosPeople with its navigator, a button asking
 * for the people window, a help button, a tab widget of tag buttons plus a list tab over
 * ClientDataSetPeople, and a picture label. Each tag button, and the list's double click or join
 * button, passes a name and a type to PeopleLinks::LinkContactTo. When that call answers true, the
 * page emits viewsFocusWanted. Each grid and its model keep the same current row in both
 * directions, and the list hint follows the current tab.
 */
#include "LinksPage.h"

#include "ContactTables.h"
#include "PeopleLinks.h"
#include "TableGridModel.h"
#include "TableNavigator.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

namespace {

// Every grid selects whole rows, one at a time, with 20-pixel rows and column widths taken from
// the model's column list.
QTableView* grid(const char* objectName, TableGridModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(20);
    for (int column = 0; column < model->columns().size(); ++column)
        view->setColumnWidth(column, model->columns()[column].width);
    // The table follows the grid and the grid the table.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex& current) { model->moveTo(current.row()); });
    QObject::connect(model, &TableGridModel::currentRowChanged, view, [view, model](int row) {
        // This guard stops the echo: once the view is on the row, the model's signal does not move
        // it again. A negative row is ignored, and the column is kept, or set to 0 when the view
        // has no current index (column -1).
        if (row >= 0 && view->currentIndex().row() != row)
            view->setCurrentIndex(model->index(row, std::max(0, view->currentIndex().column())));
    });
    return view;
}

} // namespace

LinksPage::LinksPage(ContactTables& tables, PeopleLinks& links, QWidget* parent)
    : QWidget(parent), m_tables(tables), m_links(links)
{
    setObjectName(QStringLiteral("TabSheetLinks"));
    setAutoFillBackground(true);
    auto* layout = new QGridLayout(this);

    // The links grid shows two fields of the link table with their titles, 212 and 228 pixels
    // wide.
    m_linkRows = new TableGridModel(
        tables.ClientDataSetPhotosPeople,
        {{QStringLiteral("Name People"), QStringLiteral("People, Place, Event, etc."), 212, false},
         {QStringLiteral("Comments"), QStringLiteral("Comments"), 228, true}},
        this);
    QTableView* linkGrid = grid("DBGrid3", m_linkRows, this);
    // Unlike the list grid, this grid can be edited by a double click, the edit key or any typed
    // key.
    linkGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    layout->addWidget(linkGrid, 0, 0, 1, 3);
    using N = TableNavigator;
    // The navigator works on the same table and offers moving, deleting, editing, posting,
    // cancelling and refreshing, but no insert.
    layout->addWidget(new TableNavigator(tables.ClientDataSetPhotosPeople, "DBNavigator3",
                                         {N::First, N::Prior, N::Next, N::Last, N::Delete, N::Edit,
                                          N::Post, N::Cancel, N::Refresh},
                                         this),
                      1, 0);

    auto* manage = TranslatedButton("ButtonManagePeople", "Manage People, Places and Events", this);
    connect(manage, &QPushButton::clicked, this, &LinksPage::peopleWindowWanted);
    layout->addWidget(manage, 1, 1);
    // Starts the links tour; the main window connects it.
    auto* tour = new QPushButton(this);
    tour->setObjectName(QStringLiteral("BitBtn8"));
    tour->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    layout->addWidget(tour, 1, 2, Qt::AlignRight);

    m_options = new QTabWidget(this);
    m_options->setObjectName(QStringLiteral("PageControlLinksOptions"));
    // Each tag tab's shown title is also the type that Button3Click passes with a tag, so the
    // title's text reaches LinkContactTo.
    m_options->addTab(
        buildTagTab("TabSheetSourceReliability", "Source",
                    {"Reliable", "Unreliable", "Internet", "Checked", "Copied", "Unchecked"}),
        TranslateText(QStringLiteral("Source")));
    m_options->addTab(
        buildTagTab("TabSheetOptionsEvent", "Event",
                    {"Farewell", "Birthday", "Wedding", "Religious", "Christmas", "Thanksgiving"}),
        TranslateText(QStringLiteral("Event")));
    m_options->addTab(
        buildTagTab("TabSheetLinksPeople", "People",
                    {"Friend", "Colleague", "Family", "Teacher", "Pen pal", "Team mate"}),
        TranslateText(QStringLiteral("People")));
    // The list tab is kept so the tab-change handler can tell it apart from the tag tabs.
    m_listTab = buildListTab();
    m_options->addTab(m_listTab, TranslateText(QStringLiteral("List")));
    connect(m_options, &QTabWidget::currentChanged, this,
            &LinksPage::PageControlLinksOptionsChange);
    layout->addWidget(m_options, 2, 0, 1, 2);

    m_imageWho = new QLabel(this);
    m_imageWho->setObjectName(QStringLiteral("ImageWho"));
    m_imageWho->setFixedSize(133, 135);
    m_imageWho->setAlignment(Qt::AlignCenter);
    // The picture starts hidden; showItemPicture alone decides its visibility from then on.
    m_imageWho->hide();
    layout->addWidget(m_imageWho, 2, 2, Qt::AlignTop);
    // Rows 0 and 2 and the first column take the spare space, so the grids and tabs grow with the
    // page.
    layout->setRowStretch(0, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
}

QWidget* LinksPage::buildTagTab(const char* objectName, const char* caption,
                                const QList<const char*>& tags)
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QString::fromLatin1(objectName));
    auto* buttons = new QGridLayout(tab);
    for (int i = 0; i < tags.size(); ++i) {
        // Object names drop the tag's spaces; for example, "Pen pal" becomes ButtonLinkPenpal.
        const QByteArray name = "ButtonLink" + QByteArray(tags[i]).replace(' ', "");
        // The button's parent is the tab itself, and Button3Click finds the tab through that
        // parent.
        auto* button = TranslatedButton(name.constData(), tags[i], tab);
        connect(button, &QPushButton::clicked, this, &LinksPage::Button3Click);
        // There are two buttons to a row, so the six tags fill rows 0 to 2, and the stretch on row
        // 3 keeps them at the top.
        buttons->addWidget(button, i / 2, i % 2);
    }
    buttons->setRowStretch(3, 1);
    return tab;
}

QWidget* LinksPage::buildListTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheetListPeople"));
    auto* layout = new QGridLayout(tab);
    m_items = new TableGridModel(m_tables.ClientDataSetPeople,
                                 {{QStringLiteral("Order"), QStringLiteral("Order"), 40},
                                  {QStringLiteral("Name"), QStringLiteral("Name"), 160},
                                  {QStringLiteral("Tipo"), QStringLiteral("Type"), 80},
                                  {QStringLiteral("Birthday"), QStringLiteral("Birthday"), 79},
                                  {QStringLiteral("Email"), QStringLiteral("Email"), 160}},
                                 this);
    QTableView* items = grid("DBGrid1", m_items, tab);
    // The list is read-only; a double click links the current item instead of editing it.
    items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(items, &QTableView::doubleClicked, this, &LinksPage::DBGrid1DblClick);
    layout->addWidget(items, 0, 0, 1, 2);
    // The hint is reparented to the tab once laid out, and it is shown only while the list tab is
    // current.
    m_doubleClickHint = new QLabel(TranslateText(QStringLiteral("or double click on list ")), this);
    m_doubleClickHint->setObjectName(QStringLiteral("Label24"));
    m_doubleClickHint->hide();
    auto* join = TranslatedButton("BitBtn18", "Join selected to contact", tab);
    connect(join, &QPushButton::clicked, this, &LinksPage::BitBtn18Click);
    layout->addWidget(join, 1, 0);
    layout->addWidget(m_doubleClickHint, 1, 1);
    return tab;
}

// A tag button links the contact to the item named as the button, of the tab's type.
void LinksPage::Button3Click()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    // The tab's index comes from the button's parent widget. Ampersands are stripped from both
    // captions so that mnemonics never reach the name or the type.
    const int tab = m_options->indexOf(button->parentWidget());
    const QString type = m_options->tabText(tab).remove(QLatin1Char('&'));
    if (m_links.LinkContactTo(button->text().remove(QLatin1Char('&')), type, true))
        emit viewsFocusWanted();
}

void LinksPage::linkCurrentItem()
{
    Table& people = m_tables.ClientDataSetPeople;
    try {
        // A pending edit is posted first so that the name and type read below are the saved ones.
        // If posting fails, the error is logged and nothing is linked.
        if (people.isEditing())
            people.post();
    } catch (const TableError& error) {
        qCWarning(lcUi) << "The item being edited could not be saved:" << error.message();
        return;
    }
    // The current item's Name and Tipo fields give the name and type; the last argument is false
    // here, while tag buttons pass true.
    if (m_links.LinkContactTo(people.asString(QStringLiteral("Name")),
                              people.asString(QStringLiteral("Tipo")), false))
        emit viewsFocusWanted();
}

// A double click and the join button both end in linkCurrentItem.
void LinksPage::DBGrid1DblClick()
{
    linkCurrentItem();
}

void LinksPage::BitBtn18Click()
{
    linkCurrentItem();
}

void LinksPage::PageControlLinksOptionsChange(int index)
{
    // An index of -1, when there is no tab, gives a null widget, so the hint hides.
    m_doubleClickHint->setVisible(m_options->widget(index) == m_listTab);
}

void LinksPage::showItemPicture(const QImage& picture, bool shown)
{
    // A null picture clears the label. Otherwise the picture is fitted into 133×135 keeping its
    // shape; for example, 266×200 becomes 133×100. Visibility follows shown alone, whether or not
    // there is a picture.
    m_imageWho->setPixmap(
        picture.isNull() ? QPixmap()
                         : QPixmap::fromImage(picture.scaled(
                               m_imageWho->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_imageWho->setVisible(shown);
}
