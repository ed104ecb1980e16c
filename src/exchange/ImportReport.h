#pragma once

#include <QString>
#include <QStringList>

// What an import tells the user at its end: how many contacts came in, and which values
// could not be read and were left empty.
class ImportReport {
public:
    int count = 0;

    // A date the field could not take. `row` counts the source's rows from 1, as the import
    // window numbers them; `column` is the source's name for the column.
    void unreadDate(qsizetype row, const QString& column, const QString& text);
    // Something of the source left out, said in a sentence of its own (translated).
    void leftOut(const QString& sentence);
    // The closing message, translated.
    QString closingMessage() const;

private:
    // A file with a whole column of bad values would otherwise fill the screen.
    static constexpr qsizetype MaximumListed = 10;
    QStringList m_listed;
    QStringList m_leftOut;
    qsizetype m_unlisted = 0;
};
