#pragma once

#include "Contact.h"

#include <QByteArray>
#include <QString>

struct VCard;

// A card's PHOTO holds at most this many bytes once decoded; a phone's or an address book's
// contact picture is a few dozen kilobytes.
inline constexpr qsizetype MaximumVCardPhotoBytes = 8 * 1024 * 1024;

// What a card's PHOTO gave the contact.
enum class VCardPhotoOutcome {
    None,       // the card has no picture in it (no PHOTO, or one that names an address)
    Taken,      // the contact's picture and icon are the card's picture
    TooLarge,   // the picture is over MaximumVCardPhotoBytes; the contact keeps its own
    NotPicture, // the bytes are no picture; the contact keeps its own
};

// Decodes the card's PHOTO into the contact's picture and icon, as the picture import stores
// a picture file: BASE64 ("ENCODING=BASE64" of 2.1, "ENCODING=b" of 3.0) or a "data:" address
// with base64 contents (4.0). The picture's kind comes from its TYPE or media type, or else
// from its first bytes.
VCardPhotoOutcome TakeVCardPhoto(const VCard& card, Contact& contact);

// The sentence that tells the user why a card's picture was left out, translated; empty for
// None and Taken.
QString VCardPhotoProblem(VCardPhotoOutcome outcome, const QString& cardName);
