#include "ImportSummary.h"

QString ImportSummaryText(qint32 scanned, qint32 existing, qint32 invalid,
                          const std::function<QString(const QString&)>& translate)
{
    const auto tr = [&](const char* text) {
        const QString english = QString::fromLatin1(text);
        return translate ? translate(english) : english;
    };
    QString text = tr("Imported ") + QString::number(scanned - existing - invalid) +
                   tr(" contact(s) in ") + QStringLiteral("640") + QStringLiteral("x") +
                   QStringLiteral("640") + tr(" or smaller format (originals remain on disk).");
    if (existing != 0)
        text += QLatin1Char(' ') + QString::number(existing) + tr(" already present.");
    if (invalid != 0)
        text += QLatin1Char(' ') + QString::number(invalid) + tr(" invalid.");
    return text;
}
