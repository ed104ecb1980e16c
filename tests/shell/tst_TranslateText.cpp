/*
 * Checks TranslateText in both directions, loading and writing of the translation file, and
 * capture mode, which asks a question callback for English texts without a translation. init fills
 * the global table with real pairs and with texts that hold no words, so the lookups show that
 * such texts pass through even when the table has them. File tests write inglPort.tra under a
 * ProgramHome directory, which LoadTranslationTable reads. cleanup resets the table, language,
 * capture flag and question after each test.
 */
#include "ProgramHome.h"
#include "TestFiles.h"
#include "TranslateText.h"
#include "TranslationTable.h"

#include <QFile>
#include <QTest>

class TestTranslateText : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lookups_data();
    void lookups();
    void fileWithoutPartnerForItsLastLine();
    void windowsFileIsRead();
    void writesSortedTrimmedUtf8WithCrLf();
    void captureAsksOnceAndWritesOnlyWhenChanged();
    void captureLeavesTheTextWhenNoAnswer();
};

void TestTranslateText::init()
{
    // Translations() is the single table that TranslateText and the file functions also use.
    TranslationTable& table = Translations();
    table.clear();
    table.add(QStringLiteral("Recommended minimum is 1024x768."),
              QStringLiteral("Mínimo recomendado: 1024x768."));
    table.add(QStringLiteral("Cancel"), QStringLiteral("Cancelar"));
    table.add(QStringLiteral("Fax"), QStringLiteral("Telefax"));
    table.add(QStringLiteral("x"), QStringLiteral("xis"));
    // Texts without words must never reach the table, even when it holds them.
    table.add(QStringLiteral("1024x768"), QStringLiteral("looked up"));
    table.add(QStringLiteral("(12)"), QStringLiteral("looked up"));
    table.add(QStringLiteral("10 x 15"), QStringLiteral("looked up"));
    table.add(QStringLiteral("5 %"), QStringLiteral("looked up"));
    table.add(QStringLiteral("12 \u20AC"), QStringLiteral("looked up"));
    SetInterfaceIsEnglish(true);
    SetTranslationCapture(false);
}

void TestTranslateText::cleanup()
{
    Translations().clear();
    SetInterfaceIsEnglish(true);
    SetTranslationCapture(false);
    SetTranslatorQuestion({});
}

// english sets the interface language; isEnglishSource marks text as an English key, otherwise it
// is on-screen text in either language, mapped to the current one. English keys under an English
// interface come back untouched, control characters included; otherwise control characters are
// dropped, surrounding spaces are kept around the result, and text of only spaces becomes empty.
void TestTranslateText::lookups_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("isEnglishSource");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    const QString warning = QStringLiteral(" Recommended minimum is 1024x768.");
    QTest::newRow("English source in English") << true << true << warning << warning;
    QTest::newRow("English source in English, controls kept") << true << true << "Cancel\r\n"
                                                              << "Cancel\r\n";
    QTest::newRow("leading space kept")
        << false << true << warning << " Mínimo recomendado: 1024x768.";
    QTest::newRow("spaces on both sides kept") << false << true << "  Cancel "
                                               << "  Cancelar ";
    QTest::newRow("control characters dropped") << false << true << "\tCancel\r\n"
                                                << "Cancelar";
    QTest::newRow("screen size") << false << true << "1024x768"
                                 << "1024x768";
    QTest::newRow("screen size, capital X") << false << true << "1024X768"
                                            << "1024X768";
    QTest::newRow("number in parentheses") << false << true << "(12)"
                                           << "(12)";
    QTest::newRow("x between spaced numbers") << false << true << "10 x 15"
                                              << "10 x 15";
    QTest::newRow("percent") << false << true << "5 %"
                             << "5 %";
    QTest::newRow("euro") << false << true << "12 \u20AC"
                          << "12 \u20AC";
    // Unlike "1024x768" or "10 x 15", a lone x and a word containing x are still looked up.
    QTest::newRow("x alone") << false << true << "x"
                             << "xis";
    QTest::newRow("x inside a word") << false << true << "Fax"
                                     << "Telefax";
    QTest::newRow("keys are case-sensitive") << false << true << "cancel"
                                             << "cancel";
    QTest::newRow("unknown stays English") << false << true << "Unknown text"
                                           << "Unknown text";
    QTest::newRow("only spaces") << false << true << "   "
                                 << "";
    // On-screen text already in the target language stays as it is, apart from trailing control
    // characters.
    QTest::newRow("on screen, back to English") << true << false << " Cancelar"
                                                << " Cancel";
    QTest::newRow("on screen, already English") << true << false << "Cancel\n"
                                                << "Cancel";
    QTest::newRow("on screen, to Portuguese") << false << false << "Fax "
                                              << "Telefax ";
    QTest::newRow("on screen, already Portuguese") << false << false << "Cancelar"
                                                   << "Cancelar";
}

void TestTranslateText::lookups()
{
    QFETCH(bool, english);
    QFETCH(bool, isEnglishSource);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    SetInterfaceIsEnglish(english);
    QCOMPARE(TranslateText(text, isEnglishSource), answer);
}

// Lines alternate English and Portuguese; an odd last line has no partner and is not added, and
// loading does not mark the table as changed.
void TestTranslateText::fileWithoutPartnerForItsLastLine()
{
    ProgramHome home;
    writeFile(home.filePath(QStringLiteral("inglPort.tra")),
              "Cancel\r\nCancelar\r\nExit\r\nSair\r\nOrphan text\r\n");
    LoadTranslationTable();
    SetInterfaceIsEnglish(false);
    QCOMPARE(TranslateText(QStringLiteral("Exit")), QStringLiteral("Sair"));
    QCOMPARE(Translations().portugueseFor(QStringLiteral("Orphan text")).value_or("<none>"),
             QString());
    QCOMPARE(TranslateText(QStringLiteral("Orphan text")), QStringLiteral("Orphan text"));
    QCOMPARE(TranslateText(QStringLiteral("1024x768")), QStringLiteral("1024x768"));
    QVERIFY(!Translations().changed());
}

// The file is not valid UTF-8, so it is read as Windows-1252.
void TestTranslateText::windowsFileIsRead()
{
    ProgramHome home;
    writeFile(home.filePath(QStringLiteral("inglPort.tra")), "Options\r\nOp\xe7\xf5"
                                                             "es\r\n");
    LoadTranslationTable();
    SetInterfaceIsEnglish(false);
    QCOMPARE(TranslateText(QStringLiteral("Options")), QStringLiteral("Opções"));
}

// write sorts pairs by English key, trims the keys but keeps the leading space of the Portuguese,
// and uses UTF-8 with CRLF line ends.
void TestTranslateText::writesSortedTrimmedUtf8WithCrLf()
{
    ProgramHome home;
    TranslationTable table;
    table.add(QStringLiteral("Zebra "), QStringLiteral("Zebra"));
    table.add(QStringLiteral(" Apple"), QStringLiteral(" Maçã"));
    const QString path = home.filePath(QStringLiteral("out.tra"));
    QVERIFY(table.write(path));
    QCOMPARE(readFile(path), QByteArray("Apple\r\n Ma\xc3\xa7\xc3\xa3\r\nZebra\r\nZebra\r\n"));
    TranslationTable reread;
    reread.load(path);
    QCOMPARE(reread.englishFor(QStringLiteral("Maçã")).value_or(QString()),
             QStringLiteral("Apple"));
}

// Writing right after a load leaves the file alone. In capture mode the question is asked once,
// with the trimmed text and its context; the answer is stored, so the later "Save" without context
// reuses it, while known and wordless texts ask nothing. Writing adds the pair and clears the
// changed flag.
void TestTranslateText::captureAsksOnceAndWritesOnlyWhenChanged()
{
    ProgramHome home;
    const QString path = home.filePath(QStringLiteral("inglPort.tra"));
    writeFile(path, "Cancel\r\nCancelar\r\n");
    LoadTranslationTable();
    WriteTranslationTableIfChanged();
    QCOMPARE(readFile(path), QByteArray("Cancel\r\nCancelar\r\n")); // unchanged: not written

    QStringList asked;
    SetTranslatorQuestion([&](const QString& original, const QString& context) {
        asked << original + QLatin1Char('/') + context;
        return std::optional<QString>(QStringLiteral("Guardar"));
    });
    SetTranslationCapture(true);
    SetInterfaceIsEnglish(false);
    QCOMPARE(TranslateText(QStringLiteral(" Save\n"), false, QStringLiteral("ButtonSave")),
             QStringLiteral(" Guardar"));
    QCOMPARE(TranslateText(QStringLiteral("Save")), QStringLiteral("Guardar"));
    QCOMPARE(TranslateText(QStringLiteral("Cancel")), QStringLiteral("Cancelar"));
    QCOMPARE(TranslateText(QStringLiteral("640x480")), QStringLiteral("640x480"));
    QCOMPARE(asked, QStringList{QStringLiteral("Save/ButtonSave")});
    QVERIFY(Translations().changed());

    WriteTranslationTableIfChanged();
    QCOMPARE(readFile(path), QByteArray("Cancel\r\nCancelar\r\nSave\r\nGuardar\r\n"));
    QVERIFY(!Translations().changed());
    SetInterfaceIsEnglish(true);
    // The captured pair also serves the reverse lookup back to English.
    QCOMPARE(TranslateText(QStringLiteral("Guardar"), false), QStringLiteral("Save"));
}

// A question that returns no answer leaves the text unchanged and stores nothing.
void TestTranslateText::captureLeavesTheTextWhenNoAnswer()
{
    SetTranslatorQuestion([](const QString&, const QString&) { return std::nullopt; });
    SetTranslationCapture(true);
    SetInterfaceIsEnglish(false);
    QCOMPARE(TranslateText(QStringLiteral("Save")), QStringLiteral("Save"));
    QVERIFY(!Translations().changed());
    QVERIFY(!Translations().portugueseFor(QStringLiteral("Save")));
}

QTEST_GUILESS_MAIN(TestTranslateText)
#include "tst_TranslateText.moc"
