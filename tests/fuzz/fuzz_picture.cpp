// Picture files of every format the program reads, decoded into the stored picture's box.
#include "FuzzInput.h"
#include "PictureDecoder.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the extension the decoder is told, the rest is the file.
    static const char* const extensions[] = {".jpg", ".png", ".gif", ".bmp", ".tif", ".wmf", ".emf", ".ico"};
    if (size == 0)
        return 0;
    DecodePicture(fuzzBytes(data + 1, size - 1), QLatin1String(extensions[data[0] % 8]),
                  QSize(120, 120));
    return 0;
}
