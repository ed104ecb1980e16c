/*
 * Builds a read-only text box holding the lines joined by newlines, then selects the whole
 * document and merges centred alignment into every paragraph's block format.
 */
#include "CentredText.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

QTextEdit* CentredText(const char* objectName, const QStringList& lines, QWidget* parent)
{
    auto* text = new QTextEdit(parent);
    text->setObjectName(QString::fromLatin1(objectName));
    text->setReadOnly(true);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor all(text->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    return text;
}
