#pragma once

#include "PictureImport.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class ContactTables;
class PeopleLinks;
class Prompter;
class OptionalDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TableFieldBinder;
class TableGridModel;

// "People, Places and Events": the items contacts are linked to, each with a type, a birthday,
// an e-mail address and a picture; new ones typed here or taken from the address book.
class TFormPeople : public QDialog {
    Q_OBJECT
public:
    TFormPeople(ContactTables& tables, PeopleLinks& links, PictureImport& pictures,
                QString& lastPictureDirectory, QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // The address book's vCard file, as chosen on the Setup page.
    std::function<QString()> addressBookFile;
    // The take-picture window, shown to leave a picture in the file; "Take a picture" waits
    // for it.
    void setCamera(std::function<void(const QString& targetFile)> takePicture);

signals:
    // The current item's picture, and whether this window shows one.
    void itemPictureChanged(const QImage& picture, bool shown);

private:
    void DBGrid1DblClick();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void DBEdit1Change();
    void DateTimePickerBirthdayChange(std::optional<QDate> date);
    // Edits the current item, stores the picture in the file and saves; cancels on failure.
    void loadItemPicture(const QString& file);
    void showItemPicture();
    // Whether there is an item to show and edit: a stored one, or one being added.
    bool itemShown() const;

    ContactTables& m_tables;
    PeopleLinks& m_links;
    PictureImport& m_pictures;
    QString& m_lastPictureDirectory;
    Prompter* m_prompter = nullptr;
    TableGridModel* m_items;
    TableFieldBinder* m_binder;
    QLineEdit* m_name;
    OptionalDateEdit* m_birthday;
    QLabel* m_image;
    QLineEdit* m_newType;
    QPushButton* m_take;
    std::function<void(const QString& targetFile)> m_takePicture;
    PictureControl m_imageControl;
};
