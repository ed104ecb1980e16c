#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Table;

// One contact as a value, every field of the contacts table typed: what converters to and
// from other formats take and give. Empty texts and blobs stand for empty fields; the
// optional fields tell an empty field from a zero.
struct Contact {
    qint64 key = 0; // `Ordem`; 0 for a contact not saved yet
    QString uid;

    QString name;
    QString firstName;
    QString middleName;
    QString familyName;
    QString nickname;
    QString company;
    QString code;
    QString gender;
    QString treatment;
    std::optional<QDate> date;
    QString observations;

    QString emailAddress;
    QString emailAddressWork;
    QString webPageUrl;
    QString phoneHome;
    QString phoneWork;
    QString phoneMobile;
    QString phoneIp;
    QString fax;
    QString pager;

    QString address1;
    QString address2;
    QString city;
    QString stateProvince;
    QString zipCode;
    QString countryRegion;

    QByteArray picture;       // the stored picture
    QByteArray icon;          // its small icon
    QString pictureExtension; // the picture file's extension, as imported
    QString nameOriginal;     // the file or source the contact came from
    QString directory;
    std::optional<qint64> number;
    std::optional<qint64> extraInt1;
    std::optional<qint64> extraInt2;
    std::optional<QDateTime> modificationTime;

    bool operator==(const Contact&) const = default;
};

// The name the parts give, as the contact page composes it: first, middle and family name,
// each trimmed, joined by single spaces. The whole is not trimmed, so that an empty middle
// name leaves two spaces.
QString composedName(const QString& firstName, const QString& middleName,
                     const QString& familyName);

// Where each field of a contact sits in one contacts table, looked up once for the many
// reads or writes of a walk or an import.
class ContactFieldPositions {
public:
    explicit ContactFieldPositions(const Table& photos);

private:
    friend Contact readContact(const Table&, const ContactFieldPositions&);
    friend void writeContact(Table&, const Contact&, const ContactFieldPositions&);
    std::vector<int> m_texts, m_numbers, m_blobs;
    int m_key, m_date, m_modificationTime;
};

// The contacts table's current row.
Contact readContact(const Table& photos, const ContactFieldPositions& positions);
Contact readContact(const Table& photos);
// Stores every field but the key into the row being edited or inserted.
void writeContact(Table& photos, const Contact& contact, const ContactFieldPositions& positions);
void writeContact(Table& photos, const Contact& contact);
