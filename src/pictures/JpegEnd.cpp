#include "JpegEnd.h"

namespace {

constexpr quint8 MarkerPrefix = 0xFF;
constexpr quint8 StartOfImage = 0xD8;
constexpr quint8 EndOfImage = 0xD9;
constexpr quint8 StartOfScan = 0xDA;

quint8 byteAt(const QByteArray& bytes, qsizetype at)
{
    return quint8(bytes[at]);
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(quint8 marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The position just past the entropy-coded data starting at `at`: the prefix of the first
// marker that is neither a stuffed zero nor a restart. The size when the data runs out.
qsizetype endOfScanData(const QByteArray& bytes, qsizetype at)
{
    for (; at + 1 < bytes.size(); ++at) {
        if (byteAt(bytes, at) != MarkerPrefix)
            continue;
        const quint8 next = byteAt(bytes, at + 1);
        if (next != 0x00 && next != MarkerPrefix && !standsAlone(next))
            return at;
    }
    return bytes.size();
}

} // namespace

bool LooksLikeJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && byteAt(bytes, 0) == MarkerPrefix &&
           byteAt(bytes, 1) == StartOfImage && byteAt(bytes, 2) == MarkerPrefix;
}

bool JpegReachesItsEnd(const QByteArray& bytes)
{
    if (!LooksLikeJpeg(bytes))
        return false;
    qsizetype at = 2;
    while (at < bytes.size()) {
        if (byteAt(bytes, at) != MarkerPrefix)
            return false;
        while (at < bytes.size() && byteAt(bytes, at) == MarkerPrefix)
            ++at; // fill bytes before a marker
        if (at >= bytes.size())
            return false;
        const quint8 marker = byteAt(bytes, at++);
        if (marker == EndOfImage)
            return true;
        if (standsAlone(marker))
            continue;
        if (at + 2 > bytes.size())
            return false;
        const int length = (byteAt(bytes, at) << 8) | byteAt(bytes, at + 1);
        if (length < 2)
            return false;
        at += length;
        if (marker == StartOfScan)
            at = endOfScanData(bytes, at);
    }
    return false;
}
