#pragma once

#include "ServiceList.h"

#include <QSet>
#include <QString>
#include <functional>

class Table;

// A contact as a group list shows it: "Ann Lee <ann@x.com>" gives the name and the address;
// a text without "<", "@" and ">" in that order is all name.
struct ListedContact {
    QString name;
    QString email;
};
ListedContact splitListedContact(const QString& display);

// Takes a field list of the service ("Name", "Phone-H", ... "Image") into the contact being
// added or edited in the contacts table: each field at most once, an empty field filled, a
// different value only when the user agrees.
class ContactFieldMerge {
public:
    // `question` asks Yes or No; `downloadPicture` fetches the picture with that UID into the
    // contact and answers whether the service gave one.
    ContactFieldMerge(Table& photos, std::function<bool(const QString&)> question,
                      std::function<bool(const QString& pictureUid, bool& stored)> downloadPicture,
                      QString serviceDomain);

    // Answers whether any entry was taken into account or a picture fetched. When nothing
    // named an e-mail address, the contact gets `email`, its name when that is an address, or
    // the name's account at the service.
    bool MergeContactFields(const QList<ServiceEntry>& fields, const QString& name, bool work,
                            const QString& email);
    void MergeField(const QString& field, const QString& value);

    // The contact field a key fills; empty for keys that fill none ("Image", unknown ones).
    static QString fieldForKey(const QString& key, bool work);
    static bool isEmailKey(const QString& key);

private:
    Table& m_photos;
    std::function<bool(const QString&)> m_question;
    std::function<bool(const QString&, bool&)> m_downloadPicture;
    QString m_domain;
    QSet<QString> m_merged;
    bool m_taken = false;
};
