#pragma once

#include <QString>
#include <functional>
#include <optional>

class TranslationTable;

// Every text the program shows passes through here on its way to the screen.
// `isEnglishSource` is true for the program's own English texts and false for a text already
// on screen, which may be in either language; `context` names the control in the translator's
// window.
QString TranslateText(const QString& text, bool isEnglishSource = true,
                      const QString& context = {});

// Whether a text holds anything to translate: numbers, sizes such as "1024x768" and symbols
// do not.
bool HasWordCharacter(const QString& text);

// Set by the language radio buttons; every lookup reads it.
bool InterfaceIsEnglish();
void SetInterfaceIsEnglish(bool english);

// "English" when the program loads; "Portuguese" or "English" after each language switch.
QString CurrentLanguageName();
void SetCurrentLanguageName(const QString& name);

// Capture mode: an English text without translation is put to the translator.
bool TranslationCapture();
void SetTranslationCapture(bool on);
// The translator's switch: VELTRANO_TRANSLATION_CAPTURE=1 in the environment. Off for users.
bool TranslationCaptureRequested();

// Puts an unknown English text to the translator; answers the translation, or nothing when the
// translator gave none. Installed by the TRANSLATION window.
using TranslatorQuestion =
    std::function<std::optional<QString>(const QString& original, const QString& context)>;
void SetTranslatorQuestion(TranslatorQuestion question);

// The table every lookup uses.
TranslationTable& Translations();
inline const QString TranslationFileName = QStringLiteral("inglPort.tra");
// "inglPort.tra" in the program directory; when the program directory has none yet, the one
// shipped with the executable in `executableDirectory`.
QString TranslationFilePath(const QString& executableDirectory);
// Loads the table the running program reads, and logs which one it is.
void LoadTranslationTable();
// Writes the table back when a translator changed it; errors are swallowed.
void WriteTranslationTableIfChanged();
