/*
 * Splits a group list's display text into name and address, and merges a service field list into
 * the contacts table through ContactFieldMerge. MergeContactFields maps each key through
 * fieldForKey and hands the field to MergeField, which writes it into photos. m_merged and m_taken
 * live as long as the object, so a second call skips fields already merged and answers true once
 * anything was taken.
 */
#include "ContactMerge.h"

#include "ContactFields.h"
#include "Table.h"
#include "TextHelpers.h"
#include "TranslateText.h"
#include <QHash>

ListedContact splitListedContact(const QString& display)
{
    const qsizetype open = display.indexOf(QLatin1Char('<'));
    const qsizetype at = open < 0 ? -1 : display.indexOf(QLatin1Char('@'), open);
    const qsizetype close = at < 0 ? -1 : display.indexOf(QLatin1Char('>'), at);
    if (close < 0)
        return {display.trimmed(), QString()};
    return {display.left(open).trimmed(), display.mid(open + 1, close - open - 1)};
}

ContactFieldMerge::ContactFieldMerge(
    Table& photos, std::function<bool(const QString&)> question,
    std::function<bool(const QString& pictureUid, bool& stored)> downloadPicture,
    QString serviceDomain)
    : m_photos(photos), m_question(std::move(question)),
      m_downloadPicture(std::move(downloadPicture)), m_domain(std::move(serviceDomain))
{
}

bool ContactFieldMerge::isEmailKey(const QString& key)
{
    // Only these four spellings count; "EMAIL" does not.
    return key == QLatin1String("Email") || key == QLatin1String("E-mail") ||
           key == QLatin1String("email") || key == QLatin1String("e-mail");
}

QString ContactFieldMerge::fieldForKey(const QString& key, bool work)
{
    static const QHash<QString, QString> fields{
        {QStringLiteral("Name"), ContactField::Name},
        {QStringLiteral("Phone-H"), ContactField::PhoneHome},
        {QStringLiteral("Phone-W"), ContactField::PhoneWork},
        {QStringLiteral("Phone-M"), ContactField::PhoneMobile},
        {QStringLiteral("Fax"), ContactField::Fax},
        {QStringLiteral("Address1"), ContactField::Address1},
        {QStringLiteral("Address2"), ContactField::Address2}};
    if (isEmailKey(key))
        return work ? ContactField::EmailAddressWork : ContactField::EmailAddress;
    return fields.value(key);
}

bool ContactFieldMerge::MergeContactFields(const QList<ServiceEntry>& fields, const QString& name,
                                           bool work, const QString& email)
{
    bool emailMet = false;
    bool pictureStored = false;
    for (const ServiceEntry& entry : fields) {
        const QString key = entry.key();
        if (key == QLatin1String("Image")) {
            // Pictures are fetched only until the callback reports one stored; a call answering
            // true marks the merge as taken even when nothing was stored.
            if (!pictureStored && m_downloadPicture &&
                m_downloadPicture(entry.uid().trimmed(), pictureStored))
                m_taken = true;
            continue;
        }
        const QString field = fieldForKey(key, work);
        if (field.isEmpty())
            continue;
        emailMet = emailMet || isEmailKey(key);
        MergeField(field, entry.display);
    }
    // The fallback address is added only when something was taken, no entry named an e-mail, and
    // the name is set and lacks "(subcode)".
    if (m_taken && !emailMet && !name.isEmpty() && !name.contains(QLatin1String("(subcode)"))) {
        QString address = email;
        if (address.isEmpty())
            address = name.contains(QLatin1Char('@'))
                          ? name
                          : SimplifyName(name) + QLatin1Char('@') + m_domain;
        MergeField(work ? ContactField::EmailAddressWork : ContactField::EmailAddress, address);
    }
    return m_taken;
}

void ContactFieldMerge::MergeField(const QString& field, const QString& value)
{
    // The first value of a field wins; later ones, even from another call, are ignored.
    if (m_merged.contains(field))
        return;
    m_merged.insert(field);
    // Counts as taken even when the value matches or the user keeps the old one.
    m_taken = true;
    const QString old = m_photos.asString(field);
    if (old.isEmpty()) {
        m_photos.setString(field, value);
    } else if (old != value) {
        const QString question =
            TranslateText(QStringLiteral("Conflict exist: do you want to update ")) +
            QStringLiteral(" '") + old + QLatin1Char('\'') + TranslateText(QStringLiteral(" to ")) +
            QLatin1Char('\'') + value + QStringLiteral("' ?");
        // Without a question callback the differing old value stays.
        if (m_question && m_question(question))
            m_photos.setString(field, value);
    }
}
