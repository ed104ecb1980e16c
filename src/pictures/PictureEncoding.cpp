/*
 * Encodes a finished picture as baseline JPEG at quality 70, or as a 16-bit uncompressed Windows
 * bitmap written byte by byte. Both return the whole file as bytes.
 */
#include "PictureEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

QByteArray EncodeJpeg70(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The writer fills the captured byte array, and an empty array comes back when writing fails.
    // Progressive and optimized output are both switched off, so the result is plain baseline
    // JPEG.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(70);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    return writer.write(picture) ? bytes : QByteArray();
}

namespace {

void put16(char*& out, quint16 value)
{
    qToLittleEndian(value, out);
    out += 2;
}

void put32(char*& out, quint32 value)
{
    qToLittleEndian(value, out);
    out += 4;
}

} // namespace

QByteArray EncodeBmp16(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Each row is rounded up to a multiple of four bytes. For example, width 50 gives 100 bytes,
    // and width 51 gives 102, padded to 104.
    const int rowBytes = (width * 2 + 3) & ~3;
    const int headerBytes = 14 + 40;
    // The array starts zero-filled, so padding bytes that no pixel writes stay zero.
    QByteArray bytes(headerBytes + qsizetype(rowBytes) * height, '\0');
    char* out = bytes.data();
    *out++ = 'B';
    *out++ = 'M';
    put32(out, quint32(bytes.size()));
    put32(out, 0); // reserved
    put32(out, headerBytes);
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, quint32(width));
    put32(out, quint32(height)); // positive: bottom-up rows
    put16(out, 1);               // planes
    put16(out, 16);              // bits per pixel
    put32(out, 0);               // BI_RGB: 5-5-5, top bit unused
    put32(out, quint32(rowBytes * height));
    put32(out, 0); // horizontal resolution, unspecified
    put32(out, 0); // vertical resolution
    put32(out, 0); // colours used
    put32(out, 0); // important colours
    // Rows are written from the last scan line up. Each row starts at its own cursor so that out
    // advances by the padded length.
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        char* row = out;
        for (int x = 0; x < width; ++x)
            put16(row, quint16(((qRed(line[x]) >> 3) << 10) | ((qGreen(line[x]) >> 3) << 5) |
                               (qBlue(line[x]) >> 3)));
        out += rowBytes;
    }
    return bytes;
}
