/*
 * Collects an import's table saves into one batch on the contact tables while the photos and
 * membership tables' controls are disabled, and adds imported contacts as membership rows. The
 * constructor begins the batch; end, called directly or by the destructor, ends it exactly once
 * and re-enables the controls in reverse order.
 */
#include "ImportBatch.h"

#include "ContactTables.h"
#include "ExchangeLog.h"

ImportBatch::ImportBatch(ContactTables& tables) : m_tables(tables)
{
    m_tables.beginBatch();
    m_tables.ClientDataSetPhotos.disableControls();
    m_tables.ClientDataSetNamesGroups.disableControls();
}

ImportBatch::~ImportBatch()
{
    const QString failure = end();
    if (!failure.isEmpty())
        qCWarning(lcExchange) << "The contacts of a stopped import were not saved:" << failure;
}

QString ImportBatch::end()
{
    // The destructor calls end again after an explicit end; the flag makes that second call return
    // empty.
    if (m_ended)
        return {};
    m_ended = true;
    const QString failure = m_tables.endBatch();
    m_tables.ClientDataSetNamesGroups.enableControls();
    m_tables.ClientDataSetPhotos.enableControls();
    return failure;
}

QString SaveInOneBatch(ContactTables& tables, const std::function<void()>& saves)
{
    ImportBatch batch(tables);
    QString failure;
    try {
        saves();
    } catch (const TableError& error) {
        failure = error.message();
        // The row being edited when the save failed is cancelled, so ending the batch writes only
        // rows posted before it.
        for (Table* table : {&tables.ClientDataSetNamesGroups, &tables.ClientDataSetPhotos})
            if (table->isEditing())
                table->cancel();
    }
    const QString saveFailure = batch.end();
    // The save's failure outranks a failure of ending the batch.
    return failure.isEmpty() ? saveFailure : failure;
}

GroupMemberAppender::GroupMemberAppender(ContactTables& tables)
    : m_photos(tables.ClientDataSetPhotos), m_memberships(tables.ClientDataSetNamesGroups),
      m_groupField(m_memberships.fieldIndex(QStringLiteral("Group"))),
      m_contactFields(m_photos)
{
}

void GroupMemberAppender::add(const Contact& contact, const QString& group)
{
    // Appending the membership row starts its contact too; the contact fields are filled in the
    // photos table before post saves both.
    m_memberships.append();
    writeContact(m_photos, contact, m_contactFields);
    m_memberships.setString(m_groupField, group);
    m_memberships.post();
}
