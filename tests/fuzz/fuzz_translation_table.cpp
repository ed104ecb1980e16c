// The translation table, which translators edit by hand.
#include "FuzzInput.h"
#include "TranslationTable.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TranslationTable table;
    table.load(fuzzFile(data, size, QStringLiteral("inglPort.tra")));
    return 0;
}
