/*
 * Imports a vCard file in these steps. It reads and parses the file, and refuses the import when
 * no card came out. It then adds each card that has a name as a contact of a group named after the
 * file, all inside one batch save. Reader problems, cards without a name and left-out pictures are
 * collected in an ImportReport. After the batch it rebuilds the indexes and then reports the
 * outcome.
 */
#include "VCardImport.h"

#include "ContactTables.h"
#include "ExchangeLog.h"
#include "ImportBatch.h"
#include "ImportReport.h"
#include "Prompter.h"
#include "TranslateText.h"
#include "VCardContact.h"
#include "VCardPhoto.h"
#include "VCardReader.h"
#include "VCardWriter.h"

#include <QFileInfo>

VCardImport::VCardImport(ContactTables& tables, Prompter& prompter)
    : m_tables(tables), m_prompter(prompter)
{
}

int VCardImport::importFile(const QString& path)
{
    const VCardFile file = ReadVCardFile(path);
    // No card means ParseVCards left at least one problem, so the message always gives a reason.
    if (file.cards.isEmpty()) {
        qCWarning(lcExchange).noquote() << "No card read from" << path << file.problems;
        m_prompter.error(TranslateText(QStringLiteral("No contact could be read from the file:")) +
                         QLatin1Char('\n') + file.problems.join(QLatin1Char('\n')));
        return -1;
    }
    // Only the file name is used, so "/data/friends.vcf" gives "GROUP:\friends.vcf".
    const QString group = QStringLiteral("GROUP:\\") + QFileInfo(path).fileName();
    ImportReport report;
    // Lines that could not be read and cards without their end are listed as left out, next to the
    // cards skipped below.
    for (const QString& problem : file.problems)
        report.leftOut(problem);
    const QString failure = SaveInOneBatch(m_tables, [&] {
        GroupMemberAppender appender(m_tables);
        // Counts every card, skipped ones too, so the number in a message is the card's place in
        // the file.
        int position = 0;
        for (const VCard& card : file.cards) {
            ++position;
            Contact contact;
            TakeVCardFields(card, contact);
            // Only a name equal to SubcodeMarker alone marks a card with no N parts, no EMAIL and
            // no FN. A card with FN still comes in.
            if (contact.name == SubcodeMarker) {
                report.leftOut(TranslateText(QStringLiteral("Card ")) +
                               QString::number(position) +
                               TranslateText(QStringLiteral(" has no name.")));
                continue;
            }
            TakeVCardFileFields(card, contact);
            // A picture that is left out does not stop the contact: it is added without the
            // picture, and the reason is reported.
            const VCardPhotoOutcome photo = TakeVCardPhoto(card, contact);
            if (const QString problem = VCardPhotoProblem(photo, contact.name);
                !problem.isEmpty()) {
                qCWarning(lcExchange).noquote() << "vCard picture of" << contact.name
                                                << "left out:" << problem;
                report.leftOut(problem);
            }
            appender.add(contact, group);
            ++report.count;
        }
    });
    // Runs whether or not the batch was saved.
    if (RebuildIndexes)
        RebuildIndexes();
    if (!failure.isEmpty()) {
        qCWarning(lcExchange).noquote() << "vCard import of" << path << "not saved:" << failure;
        m_prompter.error(TranslateText(QStringLiteral("The contacts could not be saved:")) +
                         QLatin1Char('\n') + failure);
        return -1;
    }
    m_prompter.confirmation(report.closingMessage());
    // Counts only the cards added, not those left out.
    return report.count;
}
