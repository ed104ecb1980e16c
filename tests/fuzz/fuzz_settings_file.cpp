// The settings file as any other program or a damaged disk may leave it.
#include "FuzzInput.h"
#include "SettingsFile.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readSettingsFile(fuzzFile(data, size, QStringLiteral("VeltranoContact.ini")),
                     VeltranoSettings());
    return 0;
}
