#pragma once

#include <QString>

// Whether `address` is a plain "local@domain" address that can stand in an SMTP command and a
// header as it is: ASCII letters, digits and the atom characters in the local part, dotted
// labels of letters, digits and hyphens in the domain, no blanks, brackets or line breaks.
bool IsPlainMailAddress(const QString& address);

// The domain a message to `address` goes to: lower case, after the first "@", cut before the
// first ">" and then before the first blank. Empty when there is no "@".
QString MailDomainOf(const QString& address);
