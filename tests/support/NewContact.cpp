/*
 * Builds up a test contact. writeTo sets the contact value first and then each stored field in the
 * order given, so a stored field wins over the value's own.
 */
#include "NewContact.h"

#include "Table.h"

NewContact& NewContact::stored(const QString& field, const QVariant& value)
{
    // Duplicates are kept; the later one is written last and wins.
    m_stored.append({field, value});
    return *this;
}

NewContact& NewContact::in(const QString& group)
{
    m_groups << group;
    return *this;
}

void NewContact::writeTo(Table& photos) const
{
    writeContact(photos, m_contact);
    for (const auto& [field, value] : m_stored) {
        if (value.typeId() == QMetaType::QByteArray)
            photos.setBlob(field, value.toByteArray());
        else
            photos.setValue(field, value);
    }
}
