/*
 * Hands a corpus of malformed files, plus two single-line files of 64 MB made at start-up, to the
 * program's import paths. Each must be refused with exactly one message, except the deeply nested
 * workbook, which must open with its one row. One session, started once in initTestCase with two
 * contacts, serves every row. m_before records the table files at that point, and after each row
 * the names and memberships are compared against it and checkConsistency runs. hand picks the path
 * by extension: .vcf through the File menu, .csv through the Import page's text button, anything
 * else through its workbook button.
 */
#include "GuardedApplication.h"
#include "UserSession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Malformed files handed to the program where its user hands it files: each is refused with a
// message that says what is wrong, and the contacts stay as they were.
class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void malformedFileIsRefusedAndNothingChanges_data();
    void malformedFileIsRefusedAndNothingChanges();

private:
    QWidget* importWindow() const;
    void hand(const QString& path);

    // One session spans every data row, so a row that changed the contacts would also show up in
    // the comparisons of all later rows.
    std::unique_ptr<UserSession> m_user;
    StoredContacts m_before;
    // The temporary directory, with the two files made in it, lasts as long as the test object.
    QTemporaryDir m_made;
};

void TestBadInput::initTestCase()
{
    m_user = std::make_unique<UserSession>();
    m_user->start();
    m_user->addContact(QStringLiteral("Ann Lee"));
    m_user->addContact(QStringLiteral("Bob Stone"));
    // The snapshot is taken after both contacts are added and before any file is handed over.
    m_before = m_user->stored();

    // Made here rather than kept: a text file and an address book of one line of 64 MB.
    for (const char* name : {"enormous-line.csv", "enormous-line.vcf"}) {
        QFile line(m_made.filePath(QLatin1String(name)));
        QVERIFY(line.open(QIODevice::WriteOnly));
        // Only the .vcf file gets a card header, so its single long line is the NOTE of a card
        // that never ends.
        if (line.fileName().endsWith(QLatin1String(".vcf")))
            line.write("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:");
        // 1 << 20 bytes is 1 MiB, so 64 pieces make one line of 64 MiB with no line break.
        const QByteArray piece(1 << 20, 'x');
        for (int n = 0; n < 64; ++n)
            line.write(piece);
    }
}

void TestBadInput::cleanupTestCase()
{
    m_user->close();
}

QWidget* TestBadInput::importWindow() const
{
    // The window is looked up afresh on each call, because it opens and closes between rows.
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->objectName() == QLatin1String("FormImportExportFromExcel"))
            return candidate;
    return nullptr;
}

// Gives the file to File > Import > "vCard file", or to the Import page's button for text files
// or the one for workbooks.
void TestBadInput::hand(const QString& path)
{
    // The queued answer supplies the path when the program asks for a file.
    m_user->prompter.fileAnswers = {path};
    if (path.endsWith(QLatin1String(".vcf")))
        return m_user->chooseFromFileMenu(Qt::Key_I, Qt::Key_V);
    m_user->showPage(QStringLiteral("TabSheetImport"));
    m_user->click(path.endsWith(QLatin1String(".csv")) ? QStringLiteral("BitBtnFromTextFile")
                                                       : QStringLiteral("BitBtnImportFromExcel"));
}

void TestBadInput::malformedFileIsRefusedAndNothingChanges_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message"); // none: the file is read for what it holds

    // BAD_INPUT_CORPUS expands to a string literal, so it joins "/" at compile time.
    const QString corpus = QStringLiteral(BAD_INPUT_CORPUS "/");
    // Each row is named after its file name.
    auto row = [&](const char* file, const QString& message) {
        QTest::newRow(file) << corpus + QLatin1String(file) << message;
    };
    const QString noContacts = QStringLiteral("The file holds no contacts to import.");
    const QString notText = QStringLiteral("The file is not a text file.");
    const QString notOpened =
        QStringLiteral("Unable to connect to Excel, make sure the workbook exists!\n");
    const QString notRead = QStringLiteral("Unable to read data from Excel!\n");
    const QString tooLarge =
        notRead + QStringLiteral("The sheet is too large: it would hold more than 16777216 cells.");
    const QString bomb = notRead + QStringLiteral("The workbook unpacks to far more than its size: "
                                                  "it is damaged or made to fill the memory.");
    row("empty.csv", noContacts);
    row("binary.csv", notText);
    row("zero-bytes.csv", notText);
    row("utf16-without-mark.csv", notText);
    row("empty.xlsx", notOpened + QStringLiteral("The file is not a workbook."));
    row("binary.xlsx", notOpened + QStringLiteral("The file is not a workbook."));
    row("truncated.xlsx", notOpened + QStringLiteral("Not a zip archive"));
    row("truncated.ods", notOpened + QStringLiteral("Not a zip archive"));
    // An empty message marks the one file expected to open the import window instead of being
    // refused.
    row("deeply-nested.xlsx", QString());
    row("far-apart-cells-bomb.xlsx", tooLarge);
    row("repeated-cells-bomb.ods", tooLarge);
    row("one-cell-bomb.xlsx", bomb);
    // The made files live in m_made, not in the corpus, so these rows are added directly.
    QTest::newRow("enormous-line.csv")
        << m_made.filePath(QStringLiteral("enormous-line.csv")) << noContacts;
    const QString noCard = QStringLiteral("No contact could be read from the file:\n");
    const QString notVCard = noCard + QStringLiteral("The file is not a vCard file.");
    const QString cutShort = noCard + QStringLiteral("A card without its end was left out, line 1");
    row("empty.vcf", noCard + QStringLiteral("The file holds no vCard."));
    row("binary.vcf", notVCard);
    row("zero-bytes.vcf", notVCard);
    row("utf16-without-mark.vcf", notVCard);
    row("truncated.vcf", cutShort);
    QTest::newRow("enormous-line.vcf")
        << m_made.filePath(QStringLiteral("enormous-line.vcf")) << cutShort;
}

void TestBadInput::malformedFileIsRefusedAndNothingChanges()
{
    QFETCH(QString, file);
    QFETCH(QString, message);

    // Cleared so that only the messages shown for this file are compared.
    m_user->prompter.shown.clear();
    hand(file);
    QWidget* window = importWindow();
    // A window that does not exist counts as not shown.
    const bool shown = window && window->isVisible();
    if (message.isEmpty()) {
        // Markup nested far deeper than any sheet's is walked, not recursed into: the rows
        // inside it arrive.
        QCOMPARE(m_user->prompter.shown, QStringList());
        QVERIFY(shown);
        const auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("StringGrid1"));
        // The nested markup holds a single row whose first cell reads "Deep".
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Deep"));
        // Closed so that the next row starts with no import window open.
        window->close();
    } else {
        QCOMPARE(m_user->prompter.shown, QStringList({message}));
        QVERIFY(!shown);
    }
    // Names are sorted on both sides. Memberships come ordered by their first column, so the list
    // comparison is exact row by row.
    const StoredContacts after = m_user->stored();
    QCOMPARE(after.names(), m_before.names());
    QCOMPARE(after.memberships, m_before.memberships);
    m_user->checkConsistency();
}

int main(int argc, char* argv[])
{
    GuardedApplication application(argc, argv);
    // AA_Use96Dpi fixes the logical DPI at 96, so the positions the clicks aim at do not depend on
    // the screen.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestBadInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_BadInput.moc"
