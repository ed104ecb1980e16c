#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class ContactLifecycle;
class ContactSearch;
class ContactTables;
class PictureImport;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class OptionalDateEdit;
class TableFieldBinder;

// The Contact page: the current contact's fields bound to the contacts table, its picture,
// a navigator over the membership rows and the Add/Validate and Delete/Cancel buttons.
class ContactPage : public QWidget {
    Q_OBJECT
public:
    ContactPage(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
                PictureImport& pictures, QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    void setCaptions(const QString& addCaption, const QString& deleteCaption);
    // A navigator over the membership rows, with this page's add, delete and cancel rules.
    QWidget* createNavigator(QWidget* parent, const char* objectName);
    // Shows the current contact's date and picture (the fields follow by themselves).
    void showCurrentContact();
    // The picture the Contact page shows for contacts whose picture cannot be read.
    static QImage designedPicture();
    // The folder the picture dialog opens next.
    QString LastPictureDirectory;

public slots:
    // "Add contact": a new contact, or saves the one being edited.
    void addOrSaveContact();
    // "Delete contact": cancels the edit, or removes the current row.
    void cancelOrDeleteContact();
    void BitBtnImportOneImageClick();
    void BitBtnLimparFotoClick();
    // Gives the current contact the picture in the file, as the Photo box does.
    void importPicture(const QString& path);

signals:
    // The button pair's captions changed; the second pair on the "One" page follows.
    void captionsChanged(const QString& addCaption, const QString& deleteCaption);
    // "Add contact" acts on this page: it is to be shown.
    void pageShowWanted();
    // A new contact is typed in here: the maximised views are to make room for the page.
    void layoutRestoreWanted();
    // Enter in a field moves on to the views.
    void viewsFocusWanted();
    // "Import" beside the e-mail addresses: the service's data for them is wanted.
    void importByEmailWanted();
    // "Print": the picture file the contact came from is to be printed.
    void printPictureWanted();
    // "e-mail": a message to the current contact is wanted.
    void emailWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addEdit(const char* objectName, const QString& field);
    QWidget* buildPhotoBox(QWidget* parent);
    void showPictureControl();
    QWidget* buildFields();

    QWidget* buildDatePicker(QWidget* parent);
    void DateTimePickerDateChange(std::optional<QDate> date);
    void refuseEditing();

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    ContactSearch& m_search;
    PictureImport& m_pictures;
    Prompter* m_prompter = nullptr;
    TableFieldBinder* m_binder = nullptr;
    QLineEdit* m_name = nullptr;
    OptionalDateEdit* m_date = nullptr;
    QLabel* m_picture = nullptr;
    QPushButton* m_newContact = nullptr;
    QPushButton* m_cancelContact = nullptr;
};
