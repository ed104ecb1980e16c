/*
 * Drives the main window's Contact page through its buttons, edit boxes, date picker and picture
 * label, as a user would, and checks the photos and membership tables, the saved settings, the
 * window captions and the prompter. Each test builds a fresh Window from the browsing fixture and
 * makes it active, so that focus checks mean something. The page has two button pairs, one on the
 * Contact page and one on the "One" page, and the tests expect both pairs to change caption
 * together. CaptionRecorder lets a test see the passing window titles shown while a picture loads.
 */
#include "BrowsingFixture.h"
#include "DayNumber.h"
#include "LanguageChoice.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QFrame>
#include <QTest>
#include <QToolButton>

// Every caption the watched window takes, in order.
class CaptionRecorder : public QObject {
public:
    // Holds a reference to the caller's list, so the list must outlive the recorder; the recorder
    // never copies it.
    explicit CaptionRecorder(QStringList& captions) : m_captions(captions) {}

protected:
    // Appends the watched widget's title on each WindowTitleChange and keeps no other state.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast assumes the filter is only installed on a widget, which is how the picture test
        // uses it.
        if (event->type() == QEvent::WindowTitleChange)
            m_captions << static_cast<QWidget*>(watched)->windowTitle();
        // The base filter returns false, so the title change still reaches the window.
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList& m_captions;
};

// The Contact page driven through its widgets, as a user would.
class TestContactPage : public QObject {
    Q_OBJECT

    // The main window, active, so that focus moves can be seen.
    struct Window : BrowsingWindow {
        // Waits for the fixture to be ready, then makes the window active so that hasFocus checks
        // can hold.
        Window()
        {
            ready();
            main.activateWindow();
            // A constructor has no test result to return, so qFatal stops the run instead of
            // QVERIFY.
            if (!QTest::qWaitForWindowActive(&main))
                qFatal("the main window did not become active");
        }
        // Reads the add and remove buttons by object name, in that order, so the result can be
        // compared with a two-item list.
        QStringList captions(const char* add, const char* remove)
        {
            return {find<QPushButton>(add)->text(), find<QPushButton>(remove)->text()};
        }
        // The first click opens a new record; once both names are typed, the second click on the
        // same button validates it. The photos row's "Ordem" is returned as the contact's key,
        // which the membership row's OrderPhotos and findKey both use.
        qint64 addContact(const QString& first, const QString& last)
        {
            click("BitBtnNewContact");
            type("DBEditFirstName", first);
            type("DBEditFamilyName", last);
            click("BitBtnNewContact");
            return photos().asInteger("Ordem");
        }
    };

private slots:
    // The composed name puts two spaces between first and family name, as "Ann  Lee" shows. One
    // validation must write one photos row with a 36-character UID and one membership row pointing
    // at it, and save the settings once.
    void addingComposesTheNameAndSavesBothRows()
    {
        Window w;
        QCOMPARE(w.captions("BitBtnNewContact", "BitBtnCancelContact"),
                 QStringList({"Add contact", "Delete contact"}));
        w.click("BitBtnNewContact");
        QCOMPARE(w.captions("BitBtnNewContact", "BitBtnCancelContact"), QStringList({"Validate", "Cancel"}));
        QCOMPARE(w.captions("BitBtnNewContact2", "BitBtnCancelContact2"), QStringList({"Validate", "Cancel"}));
        // Starting an add moves focus to the composed name box.
        QVERIFY(w.find<QLineEdit>("DBEditName")->hasFocus());
        w.type("DBEditFirstName", "Ann");
        w.type("DBEditFamilyName", "Lee");
        QCOMPARE(w.find<QLineEdit>("DBEditName")->text(), QStringLiteral("Ann  Lee"));
        w.click("BitBtnNewContact");

        QCOMPARE(w.photos().recordCount(), 1);
        QCOMPARE(w.photos().asString("Name"), QStringLiteral("Ann  Lee"));
        QCOMPARE(w.photos().asString("UID").size(), 36);
        QCOMPARE(w.memberships().recordCount(), 1);
        QCOMPARE(w.memberships().asInteger("OrderPhotos"), w.photos().asInteger("Ordem"));
        QCOMPARE(w.main.settings().saveCounter, 1);
        // Before any add the button reads "Add contact"; after a validation it reads "New
        // contact".
        QCOMPARE(w.captions("BitBtnNewContact2", "BitBtnCancelContact2"),
                 QStringList({"New contact", "Delete contact"}));
    }

    // The shipped translation table is loaded before Portuguese is chosen, so the captions have
    // text to take.
    void captionsFollowTheLanguage()
    {
        Window w;
        Translations().load(QStringLiteral(SHIPPED_TRANSLATION_TABLE));
        w.main.language().choosePortuguese();
        w.click("BitBtnNewContact");
        QCOMPARE(w.captions("BitBtnNewContact", "BitBtnCancelContact"),
                 QStringList({"Validar", "Cancelar"}));
        QCOMPARE(w.captions("BitBtnNewContact2", "BitBtnCancelContact2"),
                 QStringList({"Validar", "Cancelar"}));
        // Cancelling through the second pair ends the add on both pairs.
        w.click("BitBtnCancelContact2");
        QCOMPARE(w.captions("BitBtnNewContact", "BitBtnCancelContact"),
                 QStringList({"Novo contacto", "Eliminar contacto"}));
        // Choosing English re-captions the buttons at once, without another click.
        w.main.language().chooseEnglish();
        QCOMPARE(w.captions("BitBtnNewContact2", "BitBtnCancelContact2"),
                 QStringList({"New contact", "Delete contact"}));
    }

    // Text typed into a new record is dropped on Cancel, and neither table gains a row.
    void cancellingAnAddKeepsNothing()
    {
        Window w;
        w.click("BitBtnNewContact");
        w.type("DBEditName", "Nobody");
        w.click("BitBtnCancelContact");
        QCOMPARE(w.photos().recordCount(), 0);
        QCOMPARE(w.memberships().recordCount(), 0);
        QCOMPARE(w.captions("BitBtnNewContact", "BitBtnCancelContact"),
                 QStringList({"New contact", "Delete contact"}));
    }

    // One typed character puts both tables in Edit. Validating from the "One" page must keep the
    // UID, and it is the second save after the add's.
    void typingEditsTheContactAndKeepsItsUid()
    {
        Window w;
        w.addContact("Ann", "Lee");
        const QString uid = w.photos().asString("UID");
        w.type("DBEditCompany", "Padaria");
        QCOMPARE(w.photos().state(), TableState::Edit);
        QCOMPARE(w.memberships().state(), TableState::Edit);
        w.click("BitBtnNewContact2"); // Validate on the "One" page
        QCOMPARE(w.photos().asString("Company"), QStringLiteral("Padaria"));
        QCOMPARE(w.photos().asString("UID"), uid);
        QCOMPARE(w.main.settings().saveCounter, 2);
    }

    // A membership row is deleted without a question. The contact's photos row goes only when the
    // deleted row was its last one.
    void deletingRemovesTheContactWithItsLastRow()
    {
        Window w;
        const qint64 ann = w.addContact("Ann", "Lee");
        // Ann joins a group: a second membership row for the same contact.
        w.joinLastAdded("GROUP:\\Friends");
        w.addContact("Bob", "Ray");
        // The rebuild sets membership order, which the first() calls below rely on to land on
        // Ann's rows.
        w.main.lifecycle().RebuildIndexes();
        QCOMPARE(w.memberships().recordCount(), 2);

        w.memberships().first(); // Ann's first row
        w.click("BitBtnCancelContact");
        // After the first delete Ann still has her Friends row, so her photos row stays.
        QVERIFY(w.photos().findKey({ann}));
        w.main.lifecycle().RebuildIndexes();
        w.memberships().first(); // now Ann's Friends row
        QCOMPARE(w.memberships().asInteger("OrderPhotos"), ann);
        // This delete removes Ann's last row, so her photos row goes and only Bob's is left.
        w.click("BitBtnCancelContact");
        QVERIFY(!w.photos().findKey({ann}));
        QCOMPARE(w.photos().recordCount(), 1);
        QVERIFY(w.prompter.shown.isEmpty()); // no confirmation question
    }

    // With no rows shown, Delete gives a message instead of acting.
    void deletingWithNothingShownSaysSo()
    {
        Window w;
        w.click("BitBtnCancelContact");
        QCOMPARE(w.prompter.shown, QStringList({"No contact selected!"}));
    }

    // Setting the date alone writes nothing. Return confirms it, posts the row back to Browse and
    // saves a second time.
    void pickingADateSavesAtOnce()
    {
        Window w;
        w.addContact("Ann", "Lee");
        auto* picker = w.find<QDateEdit>("DateTimePickerDate");
        picker->setFocus();
        picker->setDate(QDate(2004, 2, 29));
        // The stored field still reads 0 because the date has not been confirmed.
        QCOMPARE(w.photos().asDate("Date"), 0); // not until the date is confirmed
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(w.photos().state(), TableState::Browse);
        QCOMPARE(w.photos().asDate("Date"), DayNumber::fromDate(QDate(2004, 2, 29)));
        QCOMPARE(w.main.settings().saveCounter, 2);
    }

    // A dropped file fills the thumbnail and the shown pixmap, Clear empties both picture fields,
    // and the dialog path fills the thumbnail again.
    void picturesComeByDropOrDialogAndGoByClear()
    {
        Window w;
        w.addContact("Ann", "Lee");
        const QString path = w.home.filePath(QStringLiteral("ann.jpg"));
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(path));

        auto* picture = w.find<QLabel>("dbImagePhoto");
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(path)});
        // The drag enter must be accepted; otherwise a real drag would never deliver the drop.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &drop);
        QVERIFY(w.photos().blobSize("Thumbnail") > 0);
        // The extension is stored with its dot and in upper case.
        QCOMPARE(w.photos().asString("Extension"), QStringLiteral(".JPG"));
        QVERIFY(!picture->pixmap().isNull());

        w.click("BitBtnLimparFoto");
        QCOMPARE(w.photos().blobSize("Thumbnail"), 0);
        QVERIFY(w.photos().isNull("Thum50x50bmp"));

        // The recorder is installed only around the dialog import, so only that import's titles
        // are counted.
        const QString captionBefore = w.main.windowTitle();
        QStringList captions;
        CaptionRecorder recorder(captions);
        w.main.installEventFilter(&recorder);
        // The scripted prompter answers the file dialog with this path instead of showing a
        // dialog.
        w.prompter.fileAnswers = {path};
        w.click("BitBtnImportOneImage");
        w.main.removeEventFilter(&recorder);
        QVERIFY(w.photos().blobSize("Thumbnail") > 0);
        QCOMPARE(w.photos().state(), TableState::Browse);
        // At least two titles are expected: a loading title naming the file, and then the title
        // from before the import.
        QVERIFY2(captions.size() >= 2, qPrintable(captions.join(" | ")));
        QCOMPARE(captions.first(), QStringLiteral("Loading the picture ann.jpg"));
        QCOMPARE(captions.last(), captionBefore);
    }

    // The picture dialog's filter must start with the all-pictures entry in whichever language is
    // chosen.
    void pictureDialogOffersEveryPictureFirst()
    {
        Window w;
        w.addContact("Ann", "Lee");
        w.click("BitBtnImportOneImage");
        QVERIFY(w.prompter.fileRequests.last().filter.startsWith("All pictures (*."));
        Translations().load(QStringLiteral(SHIPPED_TRANSLATION_TABLE));
        w.main.language().choosePortuguese();
        w.click("BitBtnImportOneImage");
        const QString filter = w.prompter.fileRequests.last().filter;
        QVERIFY2(filter.startsWith("Todas as imagens (*."), qPrintable(filter));
        // No file answers were scripted, so both dialogs return nothing and no picture is stored.
        QCOMPARE(w.photos().blobSize("Thumbnail"), 0); // both dialogs were cancelled
        w.main.language().chooseEnglish();
    }

    // Button28 empties both tables, and the search then reports no results.
    void eraseButtonsEmptyTheTables()
    {
        Window w;
        w.addContact("Ann", "Lee");
        w.addContact("Bob", "Ray");
        w.click("Button28");
        QVERIFY(w.photos().isEmpty());
        QVERIFY(w.memberships().isEmpty());
        QCOMPARE(w.main.search().ResultCount(), 0);
    }

    // Typing a search name turns group view off, so the contact filtered out by the empty group
    // shows again.
    void aSearchCriterionLeavesGroupView()
    {
        Window w;
        w.addContact("Ann", "Lee");
        w.find<QComboBox>("ComboBoxAlbums")->setEditText("Friends");
        auto* showGroup = w.find<QCheckBox>("CheckBoxShowAlbum");
        QTest::mouseClick(showGroup, Qt::LeftButton);
        QVERIFY(showGroup->isChecked());
        // In group view only Friends rows show, and nobody has joined it yet.
        QCOMPARE(w.memberships().recordCount(), 0); // nobody is in Friends yet
        w.type("EditSearchName", "An");
        QVERIFY(!showGroup->isChecked());
        QCOMPARE(w.memberships().recordCount(), 1);
    }

    // Panel2 stores 0x00FFFF. Read as 0x00BBGGRR, that is RR=FF, GG=FF, BB=00, which is yellow.
    // The same order turns 0xF0CAA6 into red 0xA6=166, green 0xCA=202 and blue 0xF0=240.
    void windowColourFromSwatchesAndCombo()
    {
        Window w;
        QTest::mouseClick(w.find<QFrame>("Panel2"), Qt::LeftButton);
        QCOMPARE(w.main.settings().windowColor, 0x00FFFF); // yellow, stored as 0x00BBGGRR
        QCOMPARE(w.main.palette().color(QPalette::Window), QColor(Qt::yellow));
        auto* combo = w.find<QComboBox>("ColorBox1");
        QCOMPARE(combo->currentData().toInt(), 0x00FFFF);
        combo->setCurrentIndex(combo->findData(0xF0CAA6));
        // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
        emit combo->activated(combo->currentIndex());
        QCOMPARE(w.main.palette().color(QPalette::Window), QColor(166, 202, 240));
    }

    // Starting from the first membership row (Ann), Next moves to Bob and First moves back.
    void browseNavigatorMovesThroughTheRows()
    {
        Window w;
        w.addContact("Ann", "Lee");
        w.addContact("Bob", "Ray");
        w.memberships().first();
        auto* browse = w.find<QWidget>("DBNavigatorBrowse");
        QTest::mouseClick(browse->findChild<QToolButton*>("NavigatorNext"), Qt::LeftButton);
        QCOMPARE(w.photos().asString("Name"), QStringLiteral("Bob  Ray"));
        QTest::mouseClick(browse->findChild<QToolButton*>("NavigatorFirst"), Qt::LeftButton);
        QCOMPARE(w.photos().asString("Name"), QStringLiteral("Ann  Lee"));
    }

    // The group is filled by joining each contact in turn, with Bob made current by last().
    // BitBtn14 then removes every shown row from the group.
    void removeAllEmptiesTheShownGroup()
    {
        Window w;
        const qint64 ann = w.addContact("Ann", "Lee");
        w.find<QComboBox>("ComboBoxAlbums")->setEditText("Club");
        w.find<QPushButton>("BitBtnAddSelectedToAlbum")->click(); // Ann joins Club
        w.addContact("Bob", "Ray");
        w.memberships().last();
        w.find<QPushButton>("BitBtnAddSelectedToAlbum")->click(); // Bob joins Club
        QTest::mouseClick(w.find<QCheckBox>("CheckBoxShowAlbum"), Qt::LeftButton);
        QCOMPARE(w.memberships().recordCount(), 2);
        w.find<QPushButton>("BitBtn14")->click();
        // In group view this button reads "Remove all".
        QCOMPARE(w.find<QPushButton>("BitBtn14")->text(), QStringLiteral("Remove all"));
        QCOMPARE(w.memberships().recordCount(), 0); // the group is empty
        // Only membership rows go; both photos rows stay.
        QVERIFY(w.photos().findKey({ann}));         // its contacts keep their own rows
        QCOMPARE(w.photos().recordCount(), 2);
    }

    // Return in a field moves focus away from it, toward the views.
    void enterMovesOnToTheViews()
    {
        Window w;
        w.addContact("Ann", "Lee");
        auto* company = w.find<QLineEdit>("DBEditCompany");
        company->setFocus();
        QTest::keyClick(company, Qt::Key_Return);
        QVERIFY(!company->hasFocus());
    }
};

// QTEST_MAIN builds the application and runs each private slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestContactPage)
#include "tst_ContactPage.moc"
