/*
 * Gives each field of the contacts table one shared constant holding the exact name the table
 * files store. Code that reads or writes a field by name, as ContactSnapshots does with Ordem,
 * then spells that name in one place. Each constant is an inline QString, so it is one object
 * across every file that includes this header.
 */
#pragma once

#include <QString>

// The names of the contacts table's fields, as the table files store them.
namespace ContactField {
inline const QString Ordem = QStringLiteral("Ordem"); // the contact's key
inline const QString Extension = QStringLiteral("Extension");
inline const QString Date = QStringLiteral("Date");
// The identifier and the stored name differ here: Icon names the column stored as Thum50x50bmp.
inline const QString Icon = QStringLiteral("Thum50x50bmp");
// Picture is the column stored as Thumbnail. The contact snapshot reads this blob's size to tell
// whether a contact has a picture.
inline const QString Picture = QStringLiteral("Thumbnail");
inline const QString NameOriginal = QStringLiteral("NameOriginal");
inline const QString ExtraInt1 = QStringLiteral("ExtraInt1");
inline const QString ExtraInt2 = QStringLiteral("ExtraInt2");
inline const QString UID = QStringLiteral("UID");
inline const QString Directory = QStringLiteral("Directory");
inline const QString Name = QStringLiteral("Name");
inline const QString Address1 = QStringLiteral("Address1");
inline const QString Address2 = QStringLiteral("Address2");
inline const QString City = QStringLiteral("City");
inline const QString StateProvince = QStringLiteral("StateProvince");
inline const QString ZipCode = QStringLiteral("ZipCode");
inline const QString CountryRegion = QStringLiteral("CountryRegion");
inline const QString PhoneHome = QStringLiteral("PhoneHome");
inline const QString PhoneWork = QStringLiteral("PhoneWork");
inline const QString PhoneMobile = QStringLiteral("PhoneMobile");
inline const QString PhoneIP = QStringLiteral("PhoneIP");
inline const QString EmailAddress = QStringLiteral("EmailAddress");
inline const QString EmailAddressWork = QStringLiteral("EmailAddressWork");
inline const QString WebPageURL = QStringLiteral("WebPageURL");
inline const QString Fax = QStringLiteral("Fax");
inline const QString Company = QStringLiteral("Company");
inline const QString Pager = QStringLiteral("Pager");
inline const QString Number = QStringLiteral("Number");
inline const QString Code = QStringLiteral("Code");
inline const QString Gender = QStringLiteral("Gender");
inline const QString Treatment = QStringLiteral("Treatment");
inline const QString Observations = QStringLiteral("Observations");
// These four stored names start in lower case, unlike the rest. QString comparison is
// case-sensitive, so each constant must keep this spelling.
inline const QString FirstName = QStringLiteral("firstName");
inline const QString MiddleName = QStringLiteral("middleName");
inline const QString FamilyName = QStringLiteral("familyName");
inline const QString Nickname = QStringLiteral("nickname");
inline const QString ModificationTime = QStringLiteral("ModificationTime");
} // namespace ContactField
