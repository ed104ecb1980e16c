// Keeping the contacts file and the membership file in step across bulk saves.
#include "ContactTables.h"

#include "ContactFields.h"
#include "StoreLog.h"
#include "TableFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Set in the contacts file by the commit of a batch, removed once the membership file has
// committed too.
const QString UnfinishedBatch = QStringLiteral("unfinished batch");

} // namespace

void ContactTables::beginBatch()
{
    ClientDataSetPhotos.beginBatch();
    ClientDataSetNamesGroups.beginBatch();
}

QString ContactTables::endBatch()
{
    try {
        ClientDataSetPhotos.setFileNote(UnfinishedBatch, QStringLiteral("1"));
    } catch (const TableError& error) {
        rollbackBatch();
        return error.message();
    }
    try {
        // The note's removal follows the membership file's commit at once.
        ClientDataSetPhotos.endBatch(LogCopy::AfterNextSave);
    } catch (const TableError& error) {
        // Rows must not point at contacts that were never saved.
        ClientDataSetNamesGroups.rollbackBatch();
        return error.message();
    }
    try {
        ClientDataSetNamesGroups.endBatch();
    } catch (const TableError& error) {
        // The note stays: the next opening removes the contacts left without their rows.
        qCWarning(lcStore) << "Contacts were saved without their membership rows:"
                           << error.message();
        return error.message();
    }
    try {
        ClientDataSetPhotos.setFileNote(UnfinishedBatch, {});
    } catch (const TableError& error) {
        // Harmless: the next opening finds nothing to mend.
        qCWarning(lcStore) << "The note of a finished batch stays:" << error.message();
    }
    return {};
}

void ContactTables::rollbackBatch()
{
    ClientDataSetPhotos.rollbackBatch();
    ClientDataSetNamesGroups.rollbackBatch();
}

void ContactTables::mendUnfinishedBatch()
{
    const QString contactsPath = ClientDataSetPhotos.fileName();
    const QString rowsPath = ClientDataSetNamesGroups.fileName();
    if (!QFileInfo::exists(contactsPath) || !QFileInfo::exists(rowsPath))
        return;
    try {
        TableFile contacts(contactsPath, false);
        if (contacts.note(UnfinishedBatch).isEmpty())
            return;
        TableFile rows(rowsPath, false);
        contacts.checkFields(photosFields());
        rows.checkFields(namesGroupsFields());
        const std::vector<qint64> contactKeys = contacts.integers(ContactField::Ordem); // sorted
        const std::vector<qint64> rowKeys = rows.integers(QStringLiteral("Order"));
        const std::vector<qint64> rowContacts = rows.integers(QStringLiteral("OrderPhotos"));
        std::vector<qint64> pointedAt = rowContacts;
        std::sort(pointedAt.begin(), pointedAt.end());

        qsizetype rowsRemoved = 0, contactsRemoved = 0;
        rows.beginBatch();
        for (size_t i = 0; i < rowKeys.size(); ++i)
            if (!std::binary_search(contactKeys.begin(), contactKeys.end(), rowContacts[i])) {
                rows.deleteRow(rowKeys[i]);
                ++rowsRemoved;
            }
        rows.commitBatch();
        contacts.beginBatch();
        for (qint64 key : contactKeys)
            if (!std::binary_search(pointedAt.begin(), pointedAt.end(), key)) {
                contacts.deleteRow(key);
                ++contactsRemoved;
            }
        contacts.setNote(UnfinishedBatch, {});
        contacts.commitBatch();
        qCWarning(lcStore) << "A batch of saves was cut short between the table files:"
                           << contactsRemoved << "contacts without membership rows and"
                           << rowsRemoved << "rows without a contact were removed.";
    } catch (const TableError& error) {
        // The tables open all the same: what is left over is out of sight.
        qCWarning(lcStore) << "A batch cut short could not be mended:" << error.message();
    }
}
