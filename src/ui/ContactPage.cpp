/*
 * Builds and runs the Contact page. Its edits, combos and notes are bound through one
 * TableFieldBinder to the photos table, and editing a name part makes the lifecycle compose the
 * name again. The page also holds a date picker, a picture label that takes a dropped file, a
 * navigator over the membership table and the add and delete buttons. Changes that need a current
 * contact go through refuseEditing when there is none: it shows the contact again and then
 * prompts. showCurrentContact refreshes the binder, the date and the picture together. The
 * prompter is optional, and every prompt is skipped while it is unset.
 */
#include "ContactPage.h"
#include "TableFieldBinder.h"

#include "ContactFields.h"
#include "ContactLifecycle.h"
#include "ContactTables.h"
#include "OptionalDateEdit.h"
#include "PictureDialog.h"
#include "PictureImport.h"
#include "Prompter.h"
#include "SharedWidth.h"
#include "ShowPictureBlob.h"
#include "TranslateText.h"
#include "TranslatedButton.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a right-aligned, vertically centred label; the UTF-8 text goes through TranslateText
// before it is shown.
QLabel* caption(const char* text, QWidget* parent)
{
    auto* label = new QLabel(TranslateText(QString::fromUtf8(text)), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A framed group of fields, tight enough for the page to fit a 768-pixel-high screen.
QGridLayout* fieldBox(QGroupBox* box)
{
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(3);
    return grid;
}

// Enter in one of the contact's single-line edits moves on to the views.
class EnterToViews : public QObject {
public:
    // The callback is stored and run for Return or keypad Enter; it is shared by every edit this
    // filter is installed on.
    EnterToViews(std::function<void()> moveOn, QObject* parent)
        : QObject(parent), m_moveOn(std::move(moveOn))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true keeps the key from the edit; without a callback the key passes on as
            // usual.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_moveOn) {
                m_moveOn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moveOn;
};

} // namespace

ContactPage::ContactPage(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
                         PictureImport& pictures, QWidget* parent)
    : QWidget(parent), m_tables(tables), m_lifecycle(lifecycle), m_search(search),
      m_pictures(pictures)
{
    setObjectName(QStringLiteral("TabSheetContactData"));
    setAutoFillBackground(true);
    // The binder works on the photos table; rowShown is set to report whether the lifecycle has a
    // current contact.
    m_binder = new TableFieldBinder(m_tables.ClientDataSetPhotos, this);
    m_binder->rowShown = [this] { return m_lifecycle.hasCurrentContact(); };
    connect(m_binder, &TableFieldBinder::editRefused, this, &ContactPage::refuseEditing);
    // Only the three name-part fields recompose the full name; edits to any other bound field are
    // ignored here.
    connect(m_binder, &TableFieldBinder::fieldEdited, this, [this](const QString& field) {
        if (field == ContactField::FirstName || field == ContactField::MiddleName ||
            field == ContactField::FamilyName)
            m_lifecycle.ComposeName();
    });

    // The fields widget gets stretch 1, so extra height goes to it while the navigator and the
    // button row keep their natural height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildFields(), 1);
    layout->addWidget(createNavigator(this, "DBNavigatorContacts"));

    auto* buttons = new QHBoxLayout;
    m_newContact = TranslatedButton("BitBtnNewContact", "Add contact", this);
    m_newContact->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_cancelContact = TranslatedButton("BitBtnCancelContact", "Delete contact", this);
    m_cancelContact->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    // Both the buttons and the navigator's Insert and Delete use these two slots, so the two sets
    // of controls follow the same rules.
    connect(m_newContact, &QPushButton::clicked, this, &ContactPage::addOrSaveContact);
    connect(m_cancelContact, &QPushButton::clicked, this, &ContactPage::cancelOrDeleteContact);
    buttons->addWidget(m_newContact);
    buttons->addWidget(m_cancelContact);
    layout->addLayout(buttons);
}

// Creates an edit parented to the page, gives it the object name and a shared width, and binds it
// to the field. The caller places it, and the layout then reparents it into the fields widget.
QLineEdit* ContactPage::addEdit(const char* objectName, const QString& field)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    shareWidth(edit);
    m_binder->bind(edit, field);
    return edit;
}

QWidget* ContactPage::buildFields()
{
    auto* fields = new QWidget(this);
    // A six-column grid: captions sit in even columns and fields in odd ones, and columns 1, 3 and
    // 5 take the spare width.
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // One filter object, owned by the page, serves every edit that should move on with Enter; it
    // asks for focus through viewsFocusWanted.
    auto* enter = new EnterToViews([this] { emit viewsFocusWanted(); }, this);
    const auto moveOnEnter = [enter](QLineEdit* edit) {
        edit->installEventFilter(enter);
        return edit;
    };

    // Name spans columns 1 to 5, the whole width beside its caption.
    m_name = moveOnEnter(addEdit("DBEditName", QStringLiteral("Name")));
    grid->addWidget(caption("Name", fields), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 5);

    auto* gender = new QComboBox(fields);
    gender->setObjectName(QStringLiteral("DBComboBoxGender"));
    // The empty first item gives the combo an entry for no gender.
    gender->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    m_binder->bind(gender, QStringLiteral("Gender"));
    auto* treatment = new QComboBox(fields);
    treatment->setObjectName(QStringLiteral("DBComboBoxTreatment"));
    // Editable, so a treatment missing from the list can still be typed in.
    treatment->setEditable(true);
    treatment->addItems({QString(), QStringLiteral("Mr."), QStringLiteral("Mrs."),
                         QStringLiteral("Miss"), QStringLiteral("Dr."), QStringLiteral("Prof."),
                         QStringLiteral("Eng."), QStringLiteral("Sir"), QStringLiteral("Madam"),
                         QStringLiteral("Excia.")});
    m_binder->bind(treatment, QStringLiteral("Treatment"));
    shareWidth(gender);
    shareWidth(treatment);
    grid->addWidget(caption("Date", fields), 1, 0);
    grid->addWidget(buildDatePicker(fields), 1, 1);
    grid->addWidget(caption("Gender", fields), 1, 2);
    grid->addWidget(gender, 1, 3);
    grid->addWidget(caption("Treat.", fields), 1, 4);
    grid->addWidget(treatment, 1, 5);

    grid->addWidget(caption("Company", fields), 2, 0);
    grid->addWidget(moveOnEnter(addEdit("DBEditCompany", QStringLiteral("Company"))), 2, 1, 1, 3);
    grid->addWidget(caption("Code", fields), 2, 4);
    grid->addWidget(moveOnEnter(addEdit("DBEditCode", QStringLiteral("Code"))), 2, 5);

    // The three name-part edits get no Enter filter, so Enter in them stays in the field.
    auto* first = addEdit("DBEditFirstName", QStringLiteral("firstName"));
    auto* middle = addEdit("DBEditMiddleName", QStringLiteral("middleName"));
    auto* last = addEdit("DBEditFamilyName", QStringLiteral("familyName"));
    grid->addWidget(caption("First", fields), 3, 0);
    grid->addWidget(first, 3, 1);
    grid->addWidget(caption("Middle", fields), 3, 2);
    grid->addWidget(middle, 3, 3);
    grid->addWidget(caption("Last", fields), 3, 4);
    grid->addWidget(last, 3, 5);
    grid->addWidget(caption("Nickname", fields), 4, 0);
    grid->addWidget(moveOnEnter(addEdit("DBEditNickname", QStringLiteral("nickname"))), 4, 1, 1, 3);

    // The e-mail group spans all six columns of row 5. The Import button spans both of its rows in
    // column 2, and column 1, holding the addresses, takes the width.
    auto* email = new QGroupBox(TranslateText(QStringLiteral("E-mail address")), fields);
    email->setObjectName(QStringLiteral("GroupBoxEmail"));
    auto* emailGrid = fieldBox(email);
    emailGrid->addWidget(caption("Personal", email), 0, 0);
    emailGrid->addWidget(moveOnEnter(addEdit("DBEditEmailAddress", QStringLiteral("EmailAddress"))), 0, 1);
    emailGrid->addWidget(caption("Work", email), 1, 0);
    emailGrid->addWidget(
        moveOnEnter(addEdit("DBEditEmailAddressWork", QStringLiteral("EmailAddressWork"))), 1, 1);
    emailGrid->setColumnStretch(1, 1);
    auto* fromService = TranslatedButton("BitBtnImportDataFromVeltrano", "Import", email);
    fromService->setToolTip(TranslateText(
        QStringLiteral("Imports contact information from Veltrano using the e-mail addresses")));
    connect(fromService, &QPushButton::clicked, this, &ContactPage::importByEmailWanted);
    emailGrid->addWidget(fromService, 0, 2, 2, 1, Qt::AlignVCenter);
    grid->addWidget(email, 5, 0, 1, 6);

    auto* phones = new QGroupBox(TranslateText(QStringLiteral("Phones")), fields);
    phones->setObjectName(QStringLiteral("GroupBoxPhones"));
    auto* phoneGrid = fieldBox(phones);
    // Each entry holds the caption, the edit's object name and the bound field name.
    const char* phoneFields[][3] = {{"Home", "DBEditPhoneHome", "PhoneHome"},
                                    {"Work", "DBEditPhoneWork", "PhoneWork"},
                                    {"Mobile", "DBEditPhoneMobile", "PhoneMobile"},
                                    {"IP phone", "DBEditPhoneIP", "PhoneIP"},
                                    {"Fax", "DBEditFax", "Fax"},
                                    {"Pager", "DBEditPager", "Pager"}};
    // Two phones to a row: i / 2 picks the row and i % 2 the half. For example, i = 3 (IP phone)
    // lands in row 1, with its caption in column 2 and its edit in column 3.
    for (int i = 0; i < 6; ++i) {
        phoneGrid->addWidget(caption(phoneFields[i][0], phones), i / 2, (i % 2) * 2);
        phoneGrid->addWidget(
            moveOnEnter(addEdit(phoneFields[i][1], QString::fromLatin1(phoneFields[i][2]))), i / 2,
            (i % 2) * 2 + 1);
    }
    // Only the edit columns stretch, so the captions keep their natural width.
    phoneGrid->setColumnStretch(1, 1);
    phoneGrid->setColumnStretch(3, 1);
    grid->addWidget(phones, 6, 0, 1, 6);

    auto* address = new QGroupBox(TranslateText(QStringLiteral("Address")), fields);
    address->setObjectName(QStringLiteral("GroupBoxAddress"));
    auto* addressGrid = fieldBox(address);
    addressGrid->addWidget(caption("Street", address), 0, 0);
    // Address1 and Address2 each span columns 1 to 3; the second line has no caption of its own.
    addressGrid->addWidget(moveOnEnter(addEdit("DBEditAddress1", QStringLiteral("Address1"))), 0, 1, 1, 3);
    addressGrid->addWidget(moveOnEnter(addEdit("DBEditAddress2", QStringLiteral("Address2"))), 1, 1, 1, 3);
    const char* placeFields[][3] = {{"City", "DBEditCity", "City"},
                                    {"State/Province", "DBEditStateProvince", "StateProvince"},
                                    {"Zip code", "DBEditZipCode", "ZipCode"},
                                    {"Country/Region", "DBEditCountryRegion", "CountryRegion"}};
    // Rows start at 2, below the two street lines; for example, i = 2 (Zip code) goes to row 3,
    // columns 0 and 1.
    for (int i = 0; i < 4; ++i) {
        addressGrid->addWidget(caption(placeFields[i][0], address), 2 + i / 2, (i % 2) * 2);
        addressGrid->addWidget(
            moveOnEnter(addEdit(placeFields[i][1], QString::fromLatin1(placeFields[i][2]))),
            2 + i / 2, (i % 2) * 2 + 1);
    }
    addressGrid->setColumnStretch(1, 1);
    addressGrid->setColumnStretch(3, 1);
    grid->addWidget(address, 7, 0, 1, 6);

    auto* notes = new QPlainTextEdit(fields);
    notes->setObjectName(QStringLiteral("DBMemoObservations"));
    m_binder->bind(notes, QStringLiteral("Observations"));
    // The notes caption is aligned to the top, because the notes box grows tall with row 8.
    grid->addWidget(caption("Observ.", fields), 8, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(notes, 8, 1, 1, 3);

    // The photo box takes columns 4 and 5 of the last row, and that row takes all spare height.
    grid->addWidget(buildPhotoBox(fields), 8, 4, 1, 2);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return fields;
}

// The date picker with the button that takes the date away.
QWidget* ContactPage::buildDatePicker(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The date is not bound through the binder: picks go to the lifecycle, and showCurrentContact
    // shows the stored date.
    m_date = new OptionalDateEdit(box);
    m_date->setObjectName(QStringLiteral("DateTimePickerDate"));
    connect(m_date, &OptionalDateEdit::datePicked, this, &ContactPage::DateTimePickerDateChange);
    auto* clear = new QToolButton(box);
    clear->setObjectName(QStringLiteral("ButtonClearDate"));
    clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    clear->setToolTip(TranslateText(QStringLiteral("No date")));
    clear->setAutoRaise(true);
    // The clear button only calls clearDate on the picker; whatever reaches the lifecycle then
    // follows from the picker's own signals.
    connect(clear, &QToolButton::clicked, m_date, &OptionalDateEdit::clearDate);
    row->addWidget(m_date, 1);
    row->addWidget(clear);
    return box;
}

QWidget* ContactPage::buildPhotoBox(QWidget* parent)
{
    auto* photo = new QGroupBox(TranslateText(QStringLiteral("Photo")), parent);
    photo->setObjectName(QStringLiteral("GroupBoxPhoto"));
    QGridLayout* layout = fieldBox(photo);
    m_picture = new QLabel(photo);
    m_picture->setObjectName(QStringLiteral("dbImagePhoto"));
    // The fixed 120 by 120 size matches designedPicture and is copied into the shared picture
    // control, so pictures are prepared at this size.
    m_picture->setFixedSize(120, 120);
    m_picture->setAlignment(Qt::AlignCenter);
    // A picture file dropped from the file manager becomes the contact's picture.
    m_picture->setAcceptDrops(true);
    // The page filters the label's events; eventFilter takes the drag and the drop.
    m_picture->installEventFilter(this);
    m_pictures.dbImagePhoto.size = m_picture->size();
    layout->addWidget(m_picture, 0, 0, 1, 2, Qt::AlignCenter);

    auto* open = new QPushButton(photo);
    open->setObjectName(QStringLiteral("BitBtnImportOneImage"));
    open->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    open->setToolTip(TranslateText(QStringLiteral("Load the picture from a file")));
    // The Clear, Print and e-mail buttons below either act on the page or only emit signals for
    // the owner to handle.
    connect(open, &QPushButton::clicked, this, &ContactPage::BitBtnImportOneImageClick);
    auto* clear = TranslatedButton("BitBtnLimparFoto", "Clear", photo);
    connect(clear, &QPushButton::clicked, this, &ContactPage::BitBtnLimparFotoClick);
    auto* print = TranslatedButton("Button7", "Print", photo);
    connect(print, &QPushButton::clicked, this, &ContactPage::printPictureWanted);
    layout->addWidget(open, 1, 0);
    layout->addWidget(clear, 1, 1);
    layout->addWidget(print, 2, 0, 1, 2);
    auto* email = TranslatedButton("ButtonEmailOnePhoto", "e-mail", photo);
    connect(email, &QPushButton::clicked, this, &ContactPage::emailWanted);
    layout->addWidget(email, 3, 0, 1, 2);
    return photo;
}

QImage ContactPage::designedPicture()
{
    // A grey silhouette on a light card.
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(QColor(0xE8, 0xEE, 0xE8));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9A, 0xAE, 0x9A));
    painter.drawEllipse(QRectF(40, 20, 40, 40));
    painter.drawChord(QRectF(20, 66, 80, 80), 0, 180 * 16);
    return picture;
}

bool ContactPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the picture label is handled here; events for any other object go to the base filter.
    if (watched != m_picture)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const QList<QUrl> urls = drag->mimeData()->urls();
        // A drag is accepted only when it carries exactly one local file; several files or remote
        // URLs are refused. The event is consumed either way, so the label does not handle it too.
        if (urls.size() == 1 && urls.first().isLocalFile())
            drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.size() == 1 && urls.first().isLocalFile()) {
            drop->acceptProposedAction();
            // The path is handed on without any check of its type; whether the file is read is
            // left to importPicture and the picture import.
            importPicture(urls.first().toLocalFile());
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ContactPage::importPicture(const QString& path)
{
    Table& photos = m_tables.ClientDataSetPhotos;
    // With the photos table closed, nothing happens and there is no prompt; without a current
    // contact the edit is refused with a prompt.
    if (!photos.isActive())
        return;
    if (!m_lifecycle.hasCurrentContact())
        return refuseEditing();
    const QFileInfo file(path);
    // The folder and the file name are passed separately. The picture control is then shown again,
    // because the import fills the shared control.
    m_pictures.ImportPictureFile(photos, file.absolutePath(), file.fileName());
    showPictureControl();
}

void ContactPage::BitBtnImportOneImageClick()
{
    // Without a prompter no dialog can be asked for, so the button does nothing.
    if (!m_prompter)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = TranslateText(QStringLiteral("Photo"));
    // The dialog opens in the folder used last time, or in the home folder before any picture has
    // been picked.
    request.proposed = LastPictureDirectory.isEmpty() ? QDir::homePath() : LastPictureDirectory;
    request.filter = PictureDialogFilter([](const QString& text) { return TranslateText(text); });
    const QString picked = m_prompter->fileName(request);
    // An empty name means the dialog was cancelled; the remembered folder is then left as it was.
    if (picked.isEmpty())
        return;
    // The folder is remembered before the import, so it is kept even when the import is refused
    // for lack of a contact.
    LastPictureDirectory = PictureDirectoryOf(picked);
    importPicture(picked);
}

void ContactPage::BitBtnLimparFotoClick()
{
    if (!m_lifecycle.hasCurrentContact())
        return refuseEditing();
    // The picture is cleared through both tables, and the whole contact is shown again so the
    // label drops the old picture.
    ClearContactPicture(m_tables.ClientDataSetPhotos, m_tables.ClientDataSetNamesGroups);
    showCurrentContact();
}

void ContactPage::showPictureControl()
{
    const PictureControl& control = m_pictures.dbImagePhoto;
    // Visibility and image both come from the shared control. A null image clears the label. Any
    // other image is scaled to fit the label with its aspect ratio kept, so a 240 by 120 picture
    // is shown at 120 by 60.
    m_picture->setVisible(control.visible);
    m_picture->setPixmap(control.picture.isNull()
                             ? QPixmap()
                             : QPixmap::fromImage(control.picture.scaled(
                                   m_picture->size(), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation)));
}

QWidget* ContactPage::createNavigator(QWidget* parent, const char* objectName)
{
    auto* navigator = new QWidget(parent);
    navigator->setObjectName(QString::fromLatin1(objectName));
    auto* row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The move buttons work on the membership table, while Insert and Delete go through this
    // page's slots.
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    const struct {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
        std::function<void()> action;
    } buttons[] = {
        {"NavigatorFirst", "First contact", QStyle::SP_MediaSkipBackward,
         [&memberships] { memberships.first(); }},
        {"NavigatorPrior", "Prior contact", QStyle::SP_MediaSeekBackward,
         [&memberships] { memberships.prior(); }},
        {"NavigatorNext", "Next contact", QStyle::SP_MediaSeekForward,
         [&memberships] { memberships.next(); }},
        {"NavigatorLast", "Last contact", QStyle::SP_MediaSkipForward,
         [&memberships] { memberships.last(); }},
        {"NavigatorInsert", "Insert contact", QStyle::SP_FileDialogNewFolder,
         [this] { addOrSaveContact(); }},
        {"NavigatorDelete", "Delete contact", QStyle::SP_DialogDiscardButton,
         [this] { cancelOrDeleteContact(); }},
        {"NavigatorEdit", "Edit photo", QStyle::SP_FileDialogContentsView,
         [&memberships] { memberships.edit(); }},
        {"NavigatorPost", "Post edit", QStyle::SP_DialogApplyButton,
         [&memberships] {
             // Post is ignored unless the membership table is being edited.
             if (memberships.isEditing())
                 memberships.post();
         }},
        {"NavigatorCancel", "Cancel edit", QStyle::SP_DialogCancelButton,
         [this] {
             // Cancel runs the delete slot only while one of the two tables is being edited; that
             // slot then cancels instead of removing a row.
             if (m_tables.ClientDataSetPhotos.isEditing() || m_tables.ClientDataSetNamesGroups.isEditing())
                 cancelOrDeleteContact();
         }},
        {"NavigatorRefresh", "Refresh data", QStyle::SP_BrowserReload,
         [this, &memberships] {
             // The table is opened again, and failure is reported with its file name only when a
             // prompter is set.
             if (!ReopenTable(memberships) && m_prompter)
                 m_prompter->error(
                     TranslateText(QStringLiteral("The table file could not be read again:")) +
                     QLatin1Char('\n') + memberships.fileName());
         }},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(navigator);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(TranslateText(QString::fromUtf8(b.hint)));
        button->setAutoRaise(true);
        // Each button's action is copied into its connection, so the local table can go away once
        // the loop ends.
        connect(button, &QToolButton::clicked, this, b.action);
        row->addWidget(button);
    }
    row->addStretch(1);
    return navigator;
}

// The captions are used as given, with no translation here; the signal lets the second button pair
// copy them.
void ContactPage::setCaptions(const QString& addCaption, const QString& deleteCaption)
{
    m_newContact->setText(addCaption);
    m_cancelContact->setText(deleteCaption);
    emit captionsChanged(addCaption, deleteCaption);
}

void ContactPage::showCurrentContact()
{
    Table& photos = m_tables.ClientDataSetPhotos;
    // Whether the picture is read is decided before the binder refresh; it needs an open photos
    // table and a current contact.
    const bool shown = photos.isActive() && m_lifecycle.hasCurrentContact();
    m_binder->refresh();
    m_date->showDate(m_lifecycle.currentContactDate());
    // The label size is copied again before the blob is read, so the thumbnail is prepared at the
    // size it will be drawn.
    m_pictures.dbImagePhoto.size = m_picture->size();
    // With no contact the image is cleared, so the previous contact's picture does not stay on
    // screen.
    if (shown)
        ShowPictureBlob(photos, QStringLiteral("Thumbnail"), m_pictures.dbImagePhoto);
    else
        m_pictures.dbImagePhoto.picture = QImage();
    showPictureControl();
}

void ContactPage::DateTimePickerDateChange(std::optional<QDate> date)
{
    // The lifecycle returns false when it will not take the date; the page then shows the stored
    // date again and prompts.
    if (!m_lifecycle.setCurrentContactDate(date))
        refuseEditing();
}

void ContactPage::refuseEditing()
{
    // The contact is shown again first, so widgets holding the refused input go back to the stored
    // values before the message appears.
    showCurrentContact();
    if (m_prompter)
        m_prompter->confirmation(TranslateText(QStringLiteral("No contact selected!")));
}

void ContactPage::addOrSaveContact()
{
    // The page is asked to be shown first, because the button can also be reached from the
    // navigator on another page.
    emit pageShowWanted();
    Table& memberships = m_tables.ClientDataSetNamesGroups;
    // While the photos table is being edited, the button saves the membership table and adds
    // nothing.
    if (m_tables.ClientDataSetPhotos.isEditing()) {
        memberships.post();
        return;
    }
    // Otherwise the views make room for the page, a membership row is appended and the Name edit
    // gets focus.
    emit layoutRestoreWanted();
    memberships.append();
    m_name->setFocus();
}

void ContactPage::cancelOrDeleteContact()
{
    Table& photos = m_tables.ClientDataSetPhotos;
    // While editing, the button cancels through the lifecycle and deletes nothing.
    if (photos.isEditing()) {
        m_lifecycle.cancelCurrentContact();
        return;
    }
    // A row is removed only while the search has results; the search snapshots are then rebuilt
    // from the photos table. With no results the user is told that no contact is selected.
    if (m_search.ResultCount() > 0) {
        m_lifecycle.RemoveCurrentRow();
        m_search.RebuildSnapshots(photos);
        return;
    }
    if (m_prompter)
        m_prompter->confirmation(TranslateText(QStringLiteral("No contact selected!")));
}
