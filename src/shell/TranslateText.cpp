/*
 * Translates interface texts between English and Portuguese through one process-wide
 * TranslationTable. File-level flags hold the interface language and capture mode. TranslateText
 * sets the surrounding spaces aside and looks up only texts that hold a word character. For
 * missing Portuguese it may ask a translator callback, then stores the answer and marks the table
 * changed. The table loads from the program directory or the shipped files, and is written back to
 * the program directory only when changed.
 */
#include "TranslateText.h"

#include "ProgramDirectory.h"
#include "ShellLog.h"
#include "TranslationTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

bool interfaceIsEnglish = true;
bool captureOn = false;
QString languageName = QStringLiteral("English");
TranslatorQuestion translatorQuestion;

bool isSpaceOrDigit(QChar c)
{
    return c == u' ' || (c >= u'0' && c <= u'9');
}

bool isWordCharacter(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    // Example: in "1024x768" the x sits between digits and does not count; in "box", or as the
    // first character, it counts as a word character.
    if (c == u'x' || c == u'X') {
        // The "x" of "1024x768" or "10 x 15" is a sign, not a word.
        const bool inner = i > 0 && i + 1 < text.size();
        return !(inner && isSpaceOrDigit(text[i - 1]) && isSpaceOrDigit(text[i + 1]));
    }
    // Spaces, digits, arithmetic signs, brackets and a few currency and ordinal marks never make a
    // text translatable on their own.
    static const QString notWords = QStringLiteral(" $%&()*+-/0123456789=\\\u20AC\u00AA\u00BA");
    return !notWords.contains(c);
}

qsizetype countSpaces(const QString& text, bool fromStart)
{
    qsizetype count = 0;
    while (count < text.size() && text[fromStart ? count : text.size() - 1 - count] == u' ')
        ++count;
    return count;
}

} // namespace

bool HasWordCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWordCharacter(text, i))
            return true;
    }
    return false;
}

QString TranslateText(const QString& text, bool isEnglishSource, const QString& context)
{
    // The only path that returns the text untouched, spaces and all.
    if (interfaceIsEnglish && isEnglishSource)
        return text;
    const qsizetype leading = countSpaces(text, true);
    const qsizetype trailing = countSpaces(text, false);
    const QString trimmed = TranslationTable::keyOf(text);
    QString answer = trimmed;
    // Texts such as "10 x 15" or "100 %" hold no word character, so the answer is the key itself.
    if (HasWordCharacter(trimmed)) {
        if (interfaceIsEnglish) {
            answer = Translations().englishFor(trimmed).value_or(trimmed);
        } else if (const auto portuguese = Translations().portugueseFor(trimmed)) {
            answer = *portuguese;
        } else if (captureOn && translatorQuestion) {
            if (const auto given = translatorQuestion(trimmed, context)) {
                answer = *given;
                Translations().add(trimmed, answer);
                Translations().setChanged(true);
            }
        }
    }
    if (answer.isEmpty())
        return trimmed; // also a text of spaces only, which comes back empty
    // The spaces counted on the original text are put back: a text with two leading spaces and one
    // trailing space gets its answer back with the same two and one.
    return QString(leading, u' ') + answer + QString(trailing, u' ');
}

bool InterfaceIsEnglish()
{
    return interfaceIsEnglish;
}

void SetInterfaceIsEnglish(bool english)
{
    interfaceIsEnglish = english;
}

QString CurrentLanguageName()
{
    return languageName;
}

void SetCurrentLanguageName(const QString& name)
{
    languageName = name;
}

bool TranslationCapture()
{
    return captureOn;
}

void SetTranslationCapture(bool on)
{
    captureOn = on;
}

bool TranslationCaptureRequested()
{
    return qEnvironmentVariable("VELTRANO_TRANSLATION_CAPTURE") == QLatin1String("1");
}

void SetTranslatorQuestion(TranslatorQuestion question)
{
    translatorQuestion = std::move(question);
}

TranslationTable& Translations()
{
    static TranslationTable table;
    return table;
}

QString TranslationFilePath(const QString& executableDirectory)
{
    // The program directory's copy wins; when neither file exists, that same path is answered
    // anyway.
    const QString own = ProgramDirectory::filePath(TranslationFileName);
    if (QFile::exists(own))
        return own;
    const QString shipped = QDir(ProgramDirectory::shippedFilesDirectory(executableDirectory))
                                .filePath(TranslationFileName);
    return QFile::exists(shipped) ? shipped : own;
}

void LoadTranslationTable()
{
    const QString path = TranslationFilePath(QCoreApplication::applicationDirPath());
    Translations().load(path);
    // An empty table after loading is only logged as a warning; translation then falls back to the
    // keys themselves.
    if (Translations().isEmpty())
        qCWarning(lcShell).noquote() << "No translations in" << path
                                     << "- the interface can show English only";
    else
        qCInfo(lcShell).noquote() << "Translations read from" << path;
}

void WriteTranslationTableIfChanged()
{
    if (!Translations().changed())
        return;
    // A translator's additions go to the program directory, never over the shipped table
    // of another installation.
    Translations().write(ProgramDirectory::filePath(TranslationFileName));
    // The flag is cleared after writing, so a second call with no new additions writes nothing.
    Translations().setChanged(false);
}
