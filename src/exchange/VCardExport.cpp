/*
 * Writes the contacts behind the membership table's rows to a vCard file through QSaveFile. The
 * guards made inside the try block detach controls and remember the rows and the contacts order.
 * Their destructors run in reverse order when the block ends, whether normally or by a TableError,
 * and they run before the file is committed or cancelled.
 */
#include "VCardExport.h"

#include "Contact.h"
#include "ContactFields.h"
#include "ControlsDetached.h"
#include "CurrentRowKept.h"
#include "StoreLog.h"
#include "FileHelpers.h"
#include "Table.h"
#include "VCardWriter.h"

#include <QSaveFile>
#include <QSet>

namespace {

// Puts the contacts table back in the order it had, however the export ends.
class OrderKept {
public:
    // Takes the index field names when built and sets them back when destroyed. A failure there is
    // only logged, because a destructor that throws while a TableError unwinds the stack would end
    // the program.
    explicit OrderKept(Table& table) : m_table(table), m_order(table.indexFieldNames()) {}
    ~OrderKept()
    {
        try {
            m_table.setIndexFieldNames(m_order);
        } catch (const TableError& error) {
            qCWarning(lcStore) << "The contacts' order could not be restored:" << error.message();
        }
    }
    OrderKept(const OrderKept&) = delete;
    OrderKept& operator=(const OrderKept&) = delete;

private:
    Table& m_table;
    QString m_order;
};

} // namespace

VCardExportResult ExportToVCard(Table& namesGroups, Table& photos, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {file.errorString()};
    int cards = 0;
    try {
        const ControlsDetached rowsDetached(namesGroups);
        const ControlsDetached contactsDetached(photos);
        const CurrentRowKept rowKept(namesGroups);
        const OrderKept orderKept(photos);
        const CurrentRowKept contactKept(photos);
        // Orders the photos table by Ordem. Each membership row's OrderPhotos value is then looked
        // up with findKey.
        photos.setIndexFieldNames(ContactField::Ordem);
        const ContactFieldPositions positions(photos);
        const int orderPhotos = namesGroups.fieldIndex(QStringLiteral("OrderPhotos"));
        QSet<qint64> written;
        for (namesGroups.first(); !namesGroups.eof(); namesGroups.next()) {
            const qint64 key = namesGroups.value(orderPhotos).toLongLong();
            // A contact on several rows is written only once, and a row whose key finds no contact
            // is skipped.
            if (written.contains(key) || !photos.findKey({key}))
                continue;
            written.insert(key);
            file.write(VCardFileText(ContactToVCard(readContact(photos, positions))).toUtf8());
            ++cards;
        }
    } catch (const TableError& error) {
        // Discards the partly written file, so any file already at path stays untouched.
        file.cancelWriting();
        return {error.message()};
    }
    QString error;
    // On success the result holds an empty error and the number of cards written.
    if (!CommitWhole(file, &error))
        return {error};
    return {{}, cards};
}
