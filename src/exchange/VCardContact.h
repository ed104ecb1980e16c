#pragma once

#include "Contact.h"

#include <QString>

struct VCard;

// The contact fields a card carries, as a SyncML server's items and vCard files both give
// them: the name parts and the Name made of them, the five telephones, the first address and
// the two e-mail addresses. Each of those fields is replaced, emptied when the card lacks it;
// the contact's other fields stay.
void TakeVCardFields(const VCard& card, Contact& contact);

// What a vCard file carries beyond that: the company (ORG), the notes (NOTE), the web page
// (URL) and the date (BDAY). Fields the card lacks stay as they are.
void TakeVCardFileFields(const VCard& card, Contact& contact);
