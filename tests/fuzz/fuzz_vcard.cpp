// Address books and received cards: any bytes as vCards 2.1, 3.0 or 4.0, every property read
// as the program reads it, each card made a contact with its picture and written out again.
#include "FuzzInput.h"
#include "VCardContact.h"
#include "VCardPhoto.h"
#include "VCardReader.h"
#include "VCardWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VCardFile file = ParseVCards(fuzzBytes(data, size));
    for (const VCard& card : file.cards) {
        card.displayName();
        card.email();
        for (const VCardProperty& property : card.properties) {
            property.text();
            property.components();
            property.types();
        }
        Contact contact;
        TakeVCardFields(card, contact);
        TakeVCardFileFields(card, contact);
        TakeVCardPhoto(card, contact);
        const OutgoingCard outgoing = ContactToVCard(contact);
        VCardText(outgoing);
        VCardFileText(outgoing);
    }
    return 0;
}
