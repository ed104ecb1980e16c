#include "TranslateText.h"

namespace {
bool interfaceIsEnglish = true;
} // namespace

QString TranslateText(const QString& text)
{
    return text;
}

QString CurrentLanguageName()
{
    return interfaceIsEnglish ? QStringLiteral("English") : QStringLiteral("Portuguese");
}

void SwitchLanguage(bool portuguese)
{
    interfaceIsEnglish = !portuguese;
}
