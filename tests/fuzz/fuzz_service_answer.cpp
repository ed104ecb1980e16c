// Answers of the online service as a broken or hostile server may send them: list answers,
// the group list, the contacts' display texts, the password change and the created object.
#include "AccountAnswers.h"
#include "ContactMerge.h"
#include "FuzzInput.h"
#include "ServiceList.h"
#include "TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = DecodeFileText(fuzzBytes(data, size));
    for (const ServiceEntry& entry : ParseServiceList(answer)) {
        entry.key();
        entry.objectId();
        entry.uid();
        splitListedContact(entry.display);
    }
    readOnlineFolders(answer);
    readPasswordChangeAnswer(answer);
    createdObjectId(answer);
    return 0;
}
