/*
 * Each test starts a fresh session through init, which writes the contacts, copies the shipped
 * layouts into the user's home and starts the program. cleanup drops that session. printToPdf
 * presses a layout button while an OutputOptionsAnswer chooses the PDF destination and the
 * prompter supplies the file name. The tests then read the file back through ReportFiles as a page
 * count, its text and rendered pixels. Every answerer must exist before the click that opens the
 * dialog, because that click blocks until the dialog is answered.
 */
#include "ContactStore.h"
#include "ContactTables.h"
#include "ContactsVeltrano.h"
#include "FormContactManager.h"
#include "PrintPage.h"
#include "ProgramDirectory.h"
#include "ReportFiles.h"
#include "UserSession.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The Print page as the user uses it: a layout button pressed over 30 contacts with
// pictures, the "Output Options" answered with "Save as PDF", and the PDF read back through
// poppler-utils.
namespace {

// init compares the number of listed names against this count.
constexpr int Contacts = 30;

QString contactName(int number)
{
    // Padding to two digits makes every name match namesIn's "Contact \d\d" pattern exactly once.
    // For example, 7 gives "Contact 07".
    return QStringLiteral("Contact %1").arg(number, 2, 10, QLatin1Char('0'));
}

QColor contactColor(int number)
{
    // The hue steps 12 degrees, so the 30 contacts get distinct hues. Contact 30 wraps to 360 %
    // 360 = 0, and the others take 12 to 348.
    return QColor::fromHsv((number * 12) % 360, 230, 230);
}

QByteArray jpeg(const QColor& color)
{
    // A small picture of one solid colour, so each contact can be found on a rendered page by its
    // colour alone.
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The high JPEG quality keeps the decoded colour close to the fill, which the pixelsNear
    // checks with tolerance 14 rely on.
    picture.save(&buffer, "JPG", 95);
    return bytes;
}

// Contacts 1 to 30, each with a picture of its own colour, but contact 3, whose picture does
// not decode, and contact 5, which has none.
void writeContacts()
{
    ContactsVeltrano::ensureDataDirectory();
    ContactTables tables(ProgramDirectory::dataDirectory());
    tables.openContactTables();
    for (int number = 1; number <= Contacts; ++number) {
        NewContact contact(contactName(number));
        contact.with(&Contact::company, QStringLiteral("Firm %1").arg(number))
            .with(&Contact::phoneHome,
                  QStringLiteral("555-01%1").arg(number, 2, 10, QLatin1Char('0')));
        // Contact 1 names original.png, which contactPagePrintsThePictureFile writes before
        // printing. Contact 2 names gone.png, which nothing writes.
        if (number <= 2)
            contact.with(&Contact::nameOriginal,
                         ProgramDirectory::filePath(number == 1 ? QStringLiteral("original.png")
                                                                : QStringLiteral("gone.png")));
        // The photo-sheet checks skip contacts 3 and 5. Contact 3's bytes are not a valid picture,
        // and contact 5 gets no picture at all.
        if (number == 3)
            contact.with(&Contact::picture, QByteArray("\xff\xd8 not a picture at all"));
        else if (number != 5)
            contact.with(&Contact::picture, jpeg(contactColor(number)));
        saveMembership(tables.ClientDataSetNamesGroups,
                       saveContact(tables.ClientDataSetPhotos, contact), QString());
    }
    tables.closeAll();
}

void copyLayouts(const QString& home)
{
    const QDir shipped(QStringLiteral(REPORT_LAYOUTS));
    for (const QString& name : shipped.entryList({QStringLiteral("*.rav")}, QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(name), QDir(home).filePath(name)));
}

// Answers the "Output Options" window as the user does once it is up: picks the destination
// and presses OK. Counts how often it was asked.
class OutputOptionsAnswer : public QObject {
public:
    // The poll starts here, so the answerer must be built before the click that opens the dialog.
    // The click blocks in the dialog's modal loop, and the 5 ms timeouts fire inside it.
    explicit OutputOptionsAnswer(const char* destination) : m_destination(destination)
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &OutputOptionsAnswer::answer);
        m_poll.start();
    }
    // The tests expect 1 for each print that reaches the dialog, and 0 when a layout error stops
    // printing first.
    int asked = 0;

private:
    // Returns unless the active modal window is the one named ReportOutputOptions, so file prompts
    // and other modal windows are left alone.
    void answer()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("ReportOutputOptions"))
            return;
        ++asked;
        auto* radio = dialog->findChild<QRadioButton*>(QLatin1String(m_destination));
        // The click lands 8 pixels from the left at half the radio button's height, where its
        // indicator is drawn, whatever the button's width.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButtonOutputOk")),
                          Qt::LeftButton);
    }

    // The pointer is kept as given. The callers pass string literals.
    const char* m_destination;
    // As a member, the timer stops answering when the answerer is destroyed.
    // printOneLeavesTheRangeAsItWas relies on this to keep its two answerers apart.
    QTimer m_poll;
};

int namesIn(const QString& text)
{
    // Counts the printed names. Company text such as "Firm 7" and the phone numbers do not match
    // the pattern.
    return int(text.count(QRegularExpression(QStringLiteral("Contact \\d\\d"))));
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rangesPrintTheirRows_data();
    void rangesPrintTheirRows();
    void photoSheetShowsEachPictureWithItsNameUnder();
    void printOneLeavesTheRangeAsItWas();
    void listsPrintTheMainFields();
    void missingOrDamagedLayoutIsNamed();
    void contactPagePrintsThePictureFile();

private:
    QString pdf(const QString& name) const { return m_user->home.filePath(name); }
    // Presses a layout button on the Print page and saves the report as this PDF.
    void printToPdf(const QString& button, const QString& file);
    // Rebuilt by each init and dropped by each cleanup, so no test sees another's tables, layouts
    // or files.
    std::unique_ptr<UserSession> m_user;
};

void TestReports::init()
{
    m_user = std::make_unique<UserSession>();
    writeContacts();
    copyLayouts(m_user->home.path());
    m_user->start();
    // Every test starts from all 30 contacts being shown.
    QCOMPARE(m_user->shownNames().size(), Contacts);
}

void TestReports::cleanup()
{
    m_user.reset();
}

void TestReports::printToPdf(const QString& button, const QString& file)
{
    OutputOptionsAnswer answer("RadioButtonPdfFile");
    // This is the file name given when the program asks where to save, after the PDF destination
    // is chosen.
    m_user->prompter.fileAnswers = {pdf(file)};
    m_user->showPage(QStringLiteral("TabSheetPrint"));
    m_user->click(button);
    // Exactly one "Output Options" dialog must appear for each press.
    QCOMPARE(answer.asked, 1);
    // On failure, the message lists whatever the prompter showed, such as a layout error.
    QVERIFY2(QFile::exists(pdf(file)), qPrintable(m_user->prompter.shown.join('\n')));
}

void TestReports::rangesPrintTheirRows_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("first"); // contact numbers, from 1
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pages");
    // The current row is the 11th; four pictures to a page.
    QTest::newRow("all") << 0 << 1 << 30 << 8;
    QTest::newRow("selected") << 1 << 11 << 11 << 1;
    QTest::newRow("to cursor") << 2 << 1 << 11 << 3;
    QTest::newRow("from cursor") << 3 << 11 << 30 << 5;
}

void TestReports::rangesPrintTheirRows()
{
    QFETCH(int, choice);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pages);
    // Rows count from 0, so row 10 is contact 11.
    m_user->selectRow(10);
    m_user->showPage(QStringLiteral("TabSheetPrint"));
    m_user->click(QStringLiteral("RadioGroupWhichToPrintItem%1").arg(choice));
    // "Report Status" names each page as it is drawn.
    QStringList statuses;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("ReportStatus") && window->isVisible())
                if (auto* label = window->findChild<QLabel*>(QStringLiteral("LabelReportStatus"));
                    label && !statuses.contains(label->text()))
                    statuses << label->text();
    });
    // An interval of 0 fires on each pass of the event loop, including the print's modal loops, so
    // each status text shown while drawing is caught once.
    watch.start(0);
    printToPdf(QStringLiteral("ButtonShowPhotoAlbum2x2"), QStringLiteral("range.pdf"));
    watch.stop();
    QStringList expected;
    for (int page = 1; page <= pages; ++page)
        expected << QStringLiteral("Generating page %1").arg(page);
    // The statuses must match exactly: every page is named once, in order.
    QCOMPARE(statuses, expected);

    QCOMPARE(ReportFiles::pageCount(pdf("range.pdf")), pages);
    const QString text = ReportFiles::text(pdf("range.pdf"));
    // For "from cursor" the range is 30 - 11 + 1 = 20 names.
    QCOMPARE(namesIn(text), last - first + 1);
    QVERIFY(text.contains(contactName(first)));
    QVERIFY(text.contains(contactName(last)));
    // For "all", first - 1 is 0 and gives "Contact 00", which no contact has. last + 1 gives
    // "Contact 31".
    QVERIFY(!text.contains(contactName(first - 1)));
    QVERIFY(!text.contains(contactName(last + 1)));
    // The row that was current is current again, with its contact on the Contact page.
    QCOMPARE(m_user->currentRow(), 10);
    m_user->checkConsistency();
}

void TestReports::photoSheetShowsEachPictureWithItsNameUnder()
{
    printToPdf(QStringLiteral("ButtonShowPhotoAlbum"), QStringLiteral("sheet.pdf"));
    // The 4 x 7 sheet holds 28 pictures, so 30 contacts fill two pages.
    QCOMPARE(ReportFiles::pageCount(pdf("sheet.pdf")), 2);

    // Four names to a line, in view order, each line below its row of pictures.
    const QStringList lines = ReportFiles::text(pdf("sheet.pdf")).split('\n');
    const auto lineOf = [&lines](int number) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(contactName(number)))
                return i;
        return -1;
    };
    // Page 1 holds contacts 1 to 28, and row r holds contacts 4r+1 to 4r+4. Each row's names share
    // one text line, and that line lies below the line of the previous row's first contact, 4r-3.
    for (int row = 0; row < 7; ++row) {
        const int line = lineOf(row * 4 + 1);
        QVERIFY(line >= 0);
        for (int column = 2; column <= 4; ++column)
            QCOMPARE(lineOf(row * 4 + column), line);
        if (row > 0)
            QVERIFY(line > lineOf(row * 4 - 3));
    }
    const QImage page = ReportFiles::page(pdf("sheet.pdf"), 1, 60);
    // The rendered page is saved in the user's home, where it can be inspected after a failure.
    page.save(m_user->home.filePath(QStringLiteral("sheet-page1.png")));
    // Contacts 3 and 5 print no picture, so their colours are not looked for.
    for (int number = 1; number <= 28; ++number) {
        if (number == 3 || number == 5)
            continue;
        QVERIFY2(ReportFiles::pixelsNear(page, contactColor(number), 14) > 100,
                 qPrintable(contactName(number)));
    }
    // The picture that does not decode prints no picture, not the one of the row before.
    const int second = ReportFiles::pixelsNear(page, contactColor(2), 14);
    const int fourth = ReportFiles::pixelsNear(page, contactColor(4), 14);
    QVERIFY2(second < fourth * 1.3, qPrintable(QStringLiteral("%1 %2").arg(second).arg(fourth)));
}

void TestReports::printOneLeavesTheRangeAsItWas()
{
    m_user->showPage(QStringLiteral("TabSheetPrint"));
    // Item 3 is "from cursor". The test later checks that printing one contact leaves it checked.
    m_user->click(QStringLiteral("RadioGroupWhichToPrintItem3"));
    // Row 6 is contact 7.
    m_user->selectRow(6);
    m_user->showPage(QStringLiteral("TabSheetOne"));
    {
        OutputOptionsAnswer answer("RadioButtonPdfFile");
        m_user->prompter.fileAnswers = {pdf("one.pdf")};
        m_user->click(QStringLiteral("ButtonPrintOne"));
        QCOMPARE(answer.asked, 1);
    }

    QCOMPARE(ReportFiles::pageCount(pdf("one.pdf")), 1);
    const QString text = ReportFiles::text(pdf("one.pdf"));
    QCOMPARE(namesIn(text), 1);
    QVERIFY(text.contains(contactName(7)));
    const QImage page = ReportFiles::page(pdf("one.pdf"), 1, 30);
    // More than a quarter of the page is in contact 7's colour, so its picture is printed large.
    QVERIFY(ReportFiles::pixelsNear(page, contactColor(7), 14) > page.width() * page.height() / 4);
    QVERIFY(
        m_user->control<QRadioButton>(QStringLiteral("RadioGroupWhichToPrintItem3"))->isChecked());
    QCOMPARE(m_user->currentRow(), 6);

    // The views' menu prints the current contact the same way.
    m_user->selectRow(8);
    OutputOptionsAnswer again("RadioButtonPdfFile");
    m_user->prompter.fileAnswers = {pdf("menu.pdf")};
    auto* menu = m_user->window().findChild<QMenu*>(QStringLiteral("PopupMenuPhoto"));
    // Emitting the menu's about-to-open signal runs whatever is connected to it without showing
    // the menu. The next check expects Print1 to be enabled afterwards.
    emit menu->aboutToShow();
    QAction* print = m_user->window().findChild<QAction*>(QStringLiteral("Print1"));
    QVERIFY(print->isEnabled());
    print->trigger();
    QCOMPARE(again.asked, 1);
    const QString menuText = ReportFiles::text(pdf("menu.pdf"));
    QCOMPARE(namesIn(menuText), 1);
    QVERIFY(menuText.contains(contactName(9)));
}

void TestReports::listsPrintTheMainFields()
{
    printToPdf(QStringLiteral("ButtonListInLandscape"), QStringLiteral("list.pdf"));
    QCOMPARE(ReportFiles::pageCount(pdf("list.pdf")), 1);
    const QString text = ReportFiles::text(pdf("list.pdf"));
    QCOMPARE(namesIn(text), Contacts);
    QVERIFY(text.contains(QStringLiteral("Company")));
    // The pattern requires name, company and home phone in that order on one line. Contact 7's
    // phone is "555-01" followed by the padded "07".
    QVERIFY(QRegularExpression(QStringLiteral("Contact 07\\s+Firm 7\\s+555-0107"))
                .match(text)
                .hasMatch());
    QVERIFY(text.indexOf(contactName(7)) < text.indexOf(contactName(8)));
    const QImage page = ReportFiles::page(pdf("list.pdf"), 1, 30);
    QVERIFY(page.width() > page.height()); // landscape
}

void TestReports::missingOrDamagedLayoutIsNamed()
{
    // The answerer is there only to prove, through asked == 0, that neither failure reaches the
    // output dialog.
    OutputOptionsAnswer answer("RadioButtonPdfFile");
    const QString sheet = m_user->home.filePath(QStringLiteral("ReportPhotoVeltrano4x7.rav"));
    // Only the home copy of the 4 x 7 layout is removed, so the expected message names that path.
    QVERIFY(QFile::remove(sheet));
    m_user->prompter.shown.clear();
    m_user->showPage(QStringLiteral("TabSheetPrint"));
    m_user->click(QStringLiteral("ButtonShowPhotoAlbum"));
    QCOMPARE(m_user->prompter.shown.size(), 1);
    QVERIFY2(m_user->prompter.shown.first().startsWith(
                 QStringLiteral("The report layout file could not be read:\n") + sheet),
             qPrintable(m_user->prompter.shown.first()));

    const QString list = m_user->home.filePath(QStringLiteral("ReportContactVeltranoPortrait.rav"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The layout's reference to the "PhoneMobile" field is renamed to "Nope", so the program must
    // report "Nope" as naming no contact field.
    const QByteArray damaged = file.readAll().replace("\"PhoneMobile\"", "\"Nope\"");
    file.resize(0);
    file.write(damaged);
    file.close();
    m_user->prompter.shown.clear();
    m_user->click(QStringLiteral("ButtonListInPortrait"));
    QCOMPARE(m_user->prompter.shown,
             QStringList{QStringLiteral("The report layout file is damaged:\n") + list +
                         QStringLiteral("\n\"Nope\" names no contact field")});
    QCOMPARE(answer.asked, 0);
}

void TestReports::contactPagePrintsThePictureFile()
{
    // Contact 1 came from a picture file, contact 2 from one that is gone; the printer set-up
    // is answered with a PDF file.
    QImage picture(300, 200, QImage::Format_RGB32);
    // Contact 1 names original.png, so this solid blue picture is what its contact page prints.
    picture.fill(QColor(20, 90, 200));
    QVERIFY(picture.save(m_user->home.filePath(QStringLiteral("original.png"))));
    int setUps = 0;
    // This hook stands in for the printer set-up and sends the output to picture.pdf. setUps
    // proves it is asked exactly once for contact 1.
    m_user->window().printPage().printerSetUp = [&](QPrinter& printer) {
        ++setUps;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf(QStringLiteral("picture.pdf")));
        return true;
    };
    m_user->selectRow(0);
    m_user->showPage(QStringLiteral("TabSheetContactData"));
    m_user->click(QStringLiteral("Button7"));
    QCOMPARE(setUps, 1);
    QCOMPARE(ReportFiles::pageCount(pdf("picture.pdf")), 1);
    const QImage page = ReportFiles::page(pdf("picture.pdf"), 1, 30);
    // Scaled to the page's width, in proportion: a band of a third of the page or more.
    QVERIFY(ReportFiles::pixelsNear(page, QColor(20, 90, 200), 10) >
            page.width() * page.height() / 3);

    m_user->prompter.shown.clear();
    // Row 1 is contact 2, whose gone.png was never written, so a message naming that path is
    // expected.
    m_user->selectRow(1);
    m_user->click(QStringLiteral("Button7"));
    QCOMPARE(m_user->prompter.shown.size(), 1);
    QVERIFY2(m_user->prompter.shown.first().startsWith(
                 QStringLiteral("The picture file could not be read:\n") +
                 m_user->home.filePath(QStringLiteral("gone.png"))),
             qPrintable(m_user->prompter.shown.first()));
}

QTEST_MAIN(TestReports)
#include "tst_Reports.moc"
