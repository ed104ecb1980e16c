#pragma once

#include <QString>

// What the account pages make of the service's answers, and the names formed on an account.

// The account's e-mail address: its simplified name at the service's domain.
QString AccountEmailAddress(const QString& userName, const QString& domain);

// The local folder of an online contact group: "VELTRANO:\<account>\Contacts\<group>".
QString OnlineGroupFolder(const QString& userName, const QString& group);
// Where a contact removed from an online group goes:
// "VELTRANO:\Deleted\<account>\Contacts\<group>".
QString DeletedOnlineGroupFolder(const QString& userName, const QString& group);

// The answer to a password change: the page's line after the one holding "<BODY" carries an
// error text up to "<BR>", or nothing there on success.
struct PasswordChangeAnswer {
    bool changed = false;
    QString message; // untranslated; empty when changed
};
PasswordChangeAnswer readPasswordChangeAnswer(const QString& answer);

// The 36 characters that start 22 characters after "OBJECT CREATED"; empty when the answer
// does not say so.
QString createdObjectId(const QString& answer);
