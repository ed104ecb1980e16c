/*
 * Edits the ClientDataSetPeople table of people, places and events. It shows the table through a
 * grid model, a navigator, a bound name edit, a birthday picker and a picture. The grid's current
 * row moves the table; the model's currentRowChanged keeps the grid in step and calls
 * DBEdit1Change, which refreshes the birthday and the picture and emits itemPictureChanged.
 * Birthday and picture changes are each written through edit and post, with cancel when a
 * TableError is thrown. A double click links the current contact to the item through PeopleLinks,
 * and people chosen from a vCard address book are appended as new rows.
 */
#include "FormPeople.h"

#include "AddressBookChooser.h"
#include "ContactTables.h"
#include "DayNumber.h"
#include "OptionalDateEdit.h"
#include "PeopleLinks.h"
#include "PictureDialog.h"
#include "ProgramDirectory.h"
#include "Prompter.h"
#include "ShowPictureBlob.h"
#include "TableFieldBinder.h"
#include "TableGridModel.h"
#include "TableNavigator.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"
#include "VCardReader.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString NameField = QStringLiteral("Name");
const QString FotoField = QStringLiteral("Foto");

QLabel* caption(const char* text, QWidget* parent)
{
    return new QLabel(TranslateText(QString::fromUtf8(text)), parent);
}

} // namespace

TFormPeople::TFormPeople(ContactTables& tables, PeopleLinks& links, PictureImport& pictures,
                         QString& lastPictureDirectory, QWidget* parent)
    : QDialog(parent), m_tables(tables), m_links(links), m_pictures(pictures),
      m_lastPictureDirectory(lastPictureDirectory)
{
    setObjectName(QStringLiteral("FormPeople"));
    setWindowTitle(TranslateText(QStringLiteral("People, Places and Events")));
    Table& people = tables.ClientDataSetPeople;
    auto* layout = new QGridLayout(this);

    // Each column names a table field, a heading and a width in pixels.
    m_items = new TableGridModel(people,
                                 {{NameField, QStringLiteral("Name"), 200},
                                  {QStringLiteral("Tipo"), QStringLiteral("Type"), 100},
                                  {QStringLiteral("Email"), QStringLiteral("Email"), 288},
                                  {QStringLiteral("Birthday"), QStringLiteral("Birthday"), 79}},
                                 this);
    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(m_items);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    for (int column = 0; column < m_items->columns().size(); ++column)
        grid->setColumnWidth(column, m_items->columns()[column].width);
    // Moving through the grid moves the table's current row.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, m_items,
            [this](const QModelIndex& current) { m_items->moveTo(current.row()); });
    connect(m_items, &TableGridModel::currentRowChanged, grid, [this, grid](int row) {
        // The grid's index is only set when it differs from the model's row, which avoids feeding
        // the change back through the grid. A row of -1 leaves the grid as it is.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(m_items->index(row, 0));
        // The birthday and picture are refreshed for every row change, including when there is no
        // row.
        DBEdit1Change();
    });
    connect(grid, &QTableView::doubleClicked, this, &TFormPeople::DBGrid1DblClick);
    layout->addWidget(grid, 0, 0, 1, 4);
    layout->addWidget(new QLabel(TranslateText(QStringLiteral(
                                     "Double Click on People, Place or event to Add to Photo")),
                                 this),
                      1, 0, 1, 4);
    layout->addWidget(
        new TableNavigator(people, "DBNavigatorPeople",
                           {TableNavigator::First, TableNavigator::Prior, TableNavigator::Next,
                            TableNavigator::Last, TableNavigator::Insert, TableNavigator::Delete,
                            TableNavigator::Edit, TableNavigator::Post, TableNavigator::Cancel,
                            TableNavigator::Refresh},
                           this),
        2, 0, 1, 3);

    m_binder = new TableFieldBinder(people, this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit1"));
    m_binder->bind(m_name, NameField);
    // The binder consults itemShown to know whether there is a row to show in the name edit.
    m_binder->rowShown = [this] { return itemShown(); };
    layout->addWidget(caption("Name", this), 3, 0);
    layout->addWidget(m_name, 3, 1, 1, 2);

    m_birthday = new OptionalDateEdit(this);
    m_birthday->setObjectName(QStringLiteral("DateTimePickerBirthday"));
    connect(m_birthday, &OptionalDateEdit::datePicked, this,
            &TFormPeople::DateTimePickerBirthdayChange);
    layout->addWidget(caption("Birthday", this), 4, 0);
    layout->addWidget(m_birthday, 4, 1);

    m_newType = new QLineEdit(QStringLiteral("People"), this);
    m_newType->setObjectName(QStringLiteral("EditNewType"));
    layout->addWidget(caption("Type of new records", this), 5, 0);
    layout->addWidget(m_newType, 5, 1);
    // PeopleLinks reads the type for new items from this edit at the moment it asks, "People"
    // unless the user changes it.
    m_links.newItemType = [this] { return m_newType->text(); };

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("DBImagePeople"));
    m_image->setFixedSize(133, 135);
    m_image->setAlignment(Qt::AlignCenter);
    // The picture control is told the label's fixed size of 133 by 135.
    m_imageControl.size = m_image->size();
    layout->addWidget(m_image, 2, 3, 5, 1, Qt::AlignTop | Qt::AlignRight);

    auto* load = TranslatedButton("Button1", "Load image from file", this);
    connect(load, &QPushButton::clicked, this, &TFormPeople::Button1Click);
    m_take = TranslatedButton("Button2", "Take a picture", this);
    // Stays disabled until setCamera supplies a camera.
    m_take->setEnabled(false);
    connect(m_take, &QPushButton::clicked, this, &TFormPeople::Button2Click);
    auto* import =
        TranslatedButton("BitBtn1", "Import people from you e-mail client address book", this);
    connect(import, &QPushButton::clicked, this, &TFormPeople::BitBtn1Click);
    layout->addWidget(load, 6, 0);
    layout->addWidget(m_take, 6, 1);
    layout->addWidget(import, 7, 0, 1, 3);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(2, 1);
    resize(760, 520);
}

// An empty table being inserted into counts as shown, because it is editing.
bool TFormPeople::itemShown() const
{
    const Table& people = m_tables.ClientDataSetPeople;
    return people.isActive() && (people.isEditing() || !people.isEmpty());
}

// A double click links the current contact to the item.
void TFormPeople::DBGrid1DblClick()
{
    const Table& people = m_tables.ClientDataSetPeople;
    m_links.LinkContactTo(people.asString(NameField), people.asString(QStringLiteral("Tipo")),
                          true);
}

// The item shown changed: its birthday and picture follow, here and on the Links page.
void TFormPeople::DBEdit1Change()
{
    const Table& people = m_tables.ClientDataSetPeople;
    // With no row shown or a null birthday the picker is blanked; otherwise the stored day number
    // is converted to a date.
    m_birthday->showDate(
        itemShown() && !people.isNull(QStringLiteral("Birthday"))
            ? std::optional<QDate>(DayNumber::toDate(people.asDate(QStringLiteral("Birthday"))))
            : std::nullopt);
    showItemPicture();
}

void TFormPeople::showItemPicture()
{
    const Table& people = m_tables.ClientDataSetPeople;
    // Resetting first means an item without a picture shows nothing and the label is hidden.
    m_imageControl.picture = QImage();
    m_imageControl.visible = false;
    if (people.isActive() && !people.isEmpty())
        ShowPictureBlob(people, FotoField, m_imageControl);
    // The picture is scaled into the label's 133 by 135, keeping its aspect ratio.
    m_image->setPixmap(m_imageControl.picture.isNull()
                           ? QPixmap()
                           : QPixmap::fromImage(m_imageControl.picture.scaled(
                                 m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_image->setVisible(m_imageControl.visible);
    // Emitted on every refresh, including an empty picture, so the Links page always follows.
    emit itemPictureChanged(m_imageControl.picture, m_imageControl.visible);
}

void TFormPeople::DateTimePickerBirthdayChange(std::optional<QDate> date)
{
    Table& people = m_tables.ClientDataSetPeople;
    // A date picked while no row is shown is ignored.
    if (!itemShown())
        return;
    try {
        // A row already being edited or inserted keeps that state. Its other pending changes, such
        // as a typed name, are posted together with the date.
        if (!people.isEditing())
            people.edit();
        if (date)
            people.setDate(QStringLiteral("Birthday"), DayNumber::fromDate(*date));
        else
            people.clearField(QStringLiteral("Birthday"));
        people.post();
    } catch (const TableError& error) {
        qCWarning(lcUi) << "The birthday could not be saved:" << error.message();
        // Cancel drops every unposted change of the row, not only the birthday.
        people.cancel();
    }
}

void TFormPeople::loadItemPicture(const QString& file)
{
    Table& people = m_tables.ClientDataSetPeople;
    if (!itemShown())
        return;
    try {
        if (!people.isEditing())
            people.edit();
        // m_imageControl is passed along with the picture, the table and its "Foto" field.
        m_pictures.LoadPictureIntoField(file, people, FotoField, {}, {}, &m_imageControl);
        people.post();
    } catch (const TableError& error) {
        qCWarning(lcUi) << "The picture of the item could not be saved:" << error.message();
        people.cancel();
    }
    // The picture is redrawn from the field whether or not saving it succeeded.
    showItemPicture();
}

void TFormPeople::Button1Click()
{
    // Without a prompter no file can be chosen, so the button does nothing.
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.title = TranslateText(QStringLiteral("Photo"));
    // The dialog starts in the last picture folder, or in the home folder the first time.
    request.proposed = m_lastPictureDirectory.isEmpty() ? QDir::homePath() : m_lastPictureDirectory;
    request.filter = PictureDialogFilter([](const QString& text) { return TranslateText(text); });
    const QString picked = m_prompter->fileName(request);
    if (picked.isEmpty())
        return;
    // The folder is stored through the reference given to the constructor, so the caller sees it
    // too.
    m_lastPictureDirectory = PictureDirectoryOf(picked);
    loadItemPicture(picked);
}

// An empty function disables "Take a picture" again.
void TFormPeople::setCamera(std::function<void(const QString&)> takePicture)
{
    m_takePicture = std::move(takePicture);
    m_take->setEnabled(bool(m_takePicture));
}

// The camera leaves its picture in "fotoTemp.bmp" when the user adds it.
void TFormPeople::Button2Click()
{
    if (!m_takePicture)
        return;
    const QString target = ProgramDirectory::filePath(QStringLiteral("fotoTemp.bmp"));
    m_takePicture(target);
    // The picture is only loaded if the camera really left the file.
    if (QFileInfo::exists(target))
        loadItemPicture(target);
}

// The chosen people of the address book become items of the type for new records.
void TFormPeople::BitBtn1Click()
{
    if (!m_prompter)
        return;
    // With no callback or an empty path the user is sent to the Setup page.
    const QString path = addressBookFile ? addressBookFile() : QString();
    if (path.isEmpty()) {
        m_prompter->information(
            TranslateText(QStringLiteral("Choose the address book file on the Setup page first.")));
        return;
    }
    const VCardFile book = ReadVCardFile(path);
    // Problems are reported, but the cards that were read are still offered.
    if (!book.problems.isEmpty())
        m_prompter->error(book.problems.join(QLatin1Char('\n')));
    if (book.cards.isEmpty())
        return;
    AddressBookChooser chooser(book.cards, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    Table& people = m_tables.ClientDataSetPeople;
    try {
        // Each chosen card is appended and posted on its own. An error stops at that card, and the
        // people posted before it stay.
        for (const VCard& card : chooser.chosenCards()) {
            people.append();
            people.setString(NameField, card.displayName());
            people.setString(QStringLiteral("Email"), card.email());
            people.post();
        }
    } catch (const TableError& error) {
        // Cancel drops only the row that failed.
        people.cancel();
        m_prompter->error(TranslateText(QStringLiteral("Not every person could be added:")) +
                          QLatin1Char('\n') + error.message());
    }
}
