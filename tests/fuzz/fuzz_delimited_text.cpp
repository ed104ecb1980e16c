// Text files to import: any bytes, as UTF-8 or Windows-1252, any separators and quotes.
#include "DelimitedText.h"
#include "FuzzInput.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const std::optional<ImportSource> source =
        ReadDelimitedText(fuzzFile(data, size, QStringLiteral("contacts.csv")), error);
    if (source)
        for (const QStringList& row : source->rows)
            if (row.size() != source->columns.size())
                __builtin_trap(); // rows are cut or padded to the header
    return 0;
}
