/*
 * Builds a push button whose UTF-8 caption passes through TranslateText, and sets its Latin-1
 * object name.
 */
#include "TranslatedButton.h"

#include "TranslateText.h"

#include <QPushButton>

QPushButton* TranslatedButton(const char* objectName, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(TranslateText(QString::fromUtf8(caption)), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}
