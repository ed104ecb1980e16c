/*
 * Builds small picture files byte by byte for the picture tests: icons, Windows executables
 * holding icons, GIF animations, Windows and enhanced metafiles and JPEG segments, plus a gradient
 * picture and a scan for where non-white pixels lie. add16 and add32 append little-endian fields,
 * while set16 and set32 overwrite fields in an array already sized to hold them, so layouts with
 * forward offsets are first filled with zeros and then patched. iconImage takes each image's entry
 * and pixel data from Qt's own ICO writer, and iconFile and executableWithIcons repackage those
 * pieces under directories of their own.
 */
#include "PictureFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace {

void add16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void add32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Writes in place at at; the array must already reach at + 2, since nothing here grows it.
void set16(QByteArray& out, qsizetype at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}

// Same as set16 for four bytes; the array must reach at + 4.
void set32(QByteArray& out, qsizetype at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

// One icon image as Qt writes it: the 12 leading bytes of its directory entry, and its data.
std::pair<QByteArray, QByteArray> iconImage(const QImage& picture)
{
    // Qt writes a one-image ICO: a 6-byte file header, then a 16-byte entry whose fields at 8 and
    // 12 give the image's size and its offset in the file.
    const QByteArray file = encodedPicture(picture, "ico");
    const quint32 size = qFromLittleEndian<quint32>(file.constData() + 6 + 8);
    const quint32 offset = qFromLittleEndian<quint32>(file.constData() + 6 + 12);
    // The 12 bytes kept stop before the offset field, so iconFile adds an offset of its own and
    // executableWithIcons an icon id.
    return {file.mid(6, 12), file.mid(offset, size)};
}

// LZW codes of 3 bits for a 4-colour image: a clear code before every two pixels keeps the
// code width from growing, which every decoder reads.
QByteArray lzwSolid(int index, int pixels)
{
    // Each pair of pixels gets clear, index, index, so 3 pixels of index 1 give 4, 1, 1, 4, 1, 5:
    // 18 bits, packed into 3 bytes. After a clear only one table entry is added, keeping the table
    // under 8 codes.
    QList<int> codes;
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            codes << 4; // clear
        codes << index;
    }
    codes << 5; // end
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    for (int code : codes) {
        // Codes are packed lowest bit first: each starts at bit count of the accumulator, and
        // whole bytes leave from its low end.
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    // Bits left over that make less than a byte go out padded with zeros.
    if (count > 0)
        packed.append(char(bits & 0xFF));
    QByteArray blocks;
    // The data goes out in sub-blocks of at most 255 bytes, each led by its length; the
    // zero-length block after them ends the image data.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks.append(char(block.size()));
        blocks += block;
    }
    blocks.append('\0');
    return blocks;
}

} // namespace

QImage gradientPicture(const QSize& size)
{
    // Red rises with x from 40 and green with y, each stopping short of 220: in a picture 100
    // wide, column 99 gets red 40 + 180 × 99 / 100 = 218. Blue stays 60.
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(40 + 180 * x / size.width(), 40 + 180 * y / size.height(), 60);
    }
    return picture;
}

// format is a Qt image format name such as "ico" or "png"; the picture is written into memory
// through a buffer.
QByteArray encodedPicture(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return bytes;
}

QByteArray withJpegSegment(const QByteArray& jpeg, quint8 marker, const QByteArray& payload)
{
    QByteArray segment;
    segment.append(char(0xFF)).append(char(marker));
    // The length counts its own two bytes plus the payload, big-endian, so a 10-byte payload gets
    // length 12; only 16 bits are stored, so payloads longer than 65533 bytes do not fit.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment += payload;
    // The first two bytes are the start-of-image marker, so the new segment comes ahead of every
    // other segment.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray exifOrientation(int orientation)
{
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8);       // big-endian, first directory at 8
    exif += QByteArray("\0\x01", 2);                   // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, one SHORT
    // The value field is four bytes and a SHORT fills its first two, big-endian, so the
    // orientation sits in the low byte of that pair and only values up to 255 come through.
    exif.append('\0').append(char(orientation)).append('\0').append('\0');
    exif += QByteArray(4, '\0'); // no next directory
    return exif;
}

QByteArray solidFramesGif(const QList<QColor>& colours, const QSize& frameSize)
{
    QByteArray gif("GIF89a");
    // The logical screen is the frame size, and every frame below covers it from (0, 0).
    add16(gif, quint16(frameSize.width()));
    add16(gif, quint16(frameSize.height()));
    gif.append(char(0xF1)); // global table of 4 colours
    // The background colour index and the pixel aspect byte both stay zero.
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 4; ++i) {
        // Slots with no colour given are filled with black, so the table always holds four
        // entries.
        const QColor c = i < colours.size() ? colours[i] : QColor(Qt::black);
        gif.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    for (int i = 0; i < colours.size(); ++i) {
        gif.append("\x21\xF9\x04\x04", 4); // graphic control: keep the frame, 10 ms
        // A delay of 1 in hundredths of a second, the 10 ms named above; then the transparent
        // index and the block terminator.
        add16(gif, 1);
        gif.append('\0').append('\0');
        // Each image descriptor places its frame at (0, 0) with the full size and no local colour
        // table, so frame i is drawn in global colour i.
        gif.append(char(0x2C));
        add16(gif, 0);
        add16(gif, 0);
        add16(gif, quint16(frameSize.width()));
        add16(gif, quint16(frameSize.height()));
        gif.append('\0');
        // A minimum code size of 2 gives clear code 4 and end code 5, the codes lzwSolid writes.
        gif.append(char(2)); // minimum code size
        gif += lzwSolid(i, frameSize.width() * frameSize.height());
    }
    gif.append(char(0x3B));
    return gif;
}

QByteArray filledRectangleWmf(const QColor& colour)
{
    QByteArray wmf;
    add32(wmf, 0x9AC6CDD7u);
    add16(wmf, 0);
    for (quint16 v : {quint16(0), quint16(0), quint16(1000), quint16(500)})
        add16(wmf, v);
    add16(wmf, 1000); // units per inch
    add32(wmf, 0);
    // The checksum XORs the ten 16-bit words written before it, the 20 bytes of the placeable
    // header.
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(wmf.constData() + 2 * i);
    add16(wmf, checksum);

    QByteArray records;
    const auto record = [&](quint16 function, const QList<quint16>& words) {
        // A record's size in words counts the 4-byte size and 2-byte function, 3 words, plus one
        // word per parameter, so the brush record is 3 + 4 = 7 words.
        add32(records, quint32(3 + words.size()));
        add16(records, function);
        for (quint16 w : words)
            add16(records, w);
    };
    const quint32 rgb =
        quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
    record(0x020B, {0, 0});                                            // window origin
    // Parameters are stored last first, so 500, 1000 is an extent 1000 wide and 500 high, and the
    // rectangle's 500, 1000, 0, 0 covers that whole extent.
    record(0x020C, {500, 1000});                                       // window extent
    record(0x02FC, {0, quint16(rgb & 0xFFFF), quint16(rgb >> 16), 0}); // solid brush
    record(0x012D, {0});                                               // select it
    record(0x041B, {500, 1000, 0, 0});                                 // rectangle
    record(0x0000, {});                                                // end
    QByteArray header;
    add16(header, 1);
    add16(header, 9);
    add16(header, 0x0300);
    // The size is in words: the records come to 5 + 5 + 7 + 4 + 7 + 3 = 31 words, 62 bytes, so (18
    // + 62) / 2 = 40.
    add32(header, quint32((18 + records.size()) / 2));
    add16(header, 1);
    // Largest record, 7 words: the brush and rectangle records.
    add32(header, 7);
    add16(header, 0);
    return wmf + header + records;
}

QByteArray filledRectangleEmf(const QColor& colour)
{
    QByteArray records;
    int count = 0;
    const auto record = [&](quint32 type, const QList<quint32>& values) {
        add32(records, type);
        // Size in bytes: 8 for type and size plus 4 per value, so the rectangle record is 24
        // bytes; count feeds the header's record total.
        add32(records, quint32(8 + 4 * values.size()));
        for (quint32 v : values)
            add32(records, v);
        ++count;
    };
    const quint32 rgb =
        quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
    record(39, {1, 0 /* solid */, rgb, 0}); // create brush 1
    record(37, {1});                        // select it
    record(37, {0x80000008});               // select the stock null pen
    record(43, {24, 12, 72, 36});           // rectangle
    // No palette entries, the palette offset 16, and the record's own size, 8 + 12 = 20, as its
    // last field.
    record(14, {0, 16, 20});                // end of file, no palette

    QByteArray header;
    add32(header, 1);                      // header record
    add32(header, 108);                    // its size
    for (quint32 v : {24u, 12u, 71u, 35u}) // bounds: device pixels, both edges inside
        add32(header, v);
    // 2540 × 1270 hundredths of a millimetre are 25.4 × 12.7 mm, one inch by half an inch.
    for (quint32 v : {0u, 0u, 2540u, 1270u}) // frame, hundredths of a millimetre
        add32(header, v);
    add32(header, 0x464D4520); // " EMF"
    add32(header, 0x10000);    // version
    add32(header, quint32(108 + records.size()));
    // The record total includes the header itself.
    add32(header, quint32(1 + count));
    add16(header, 2); // handles: the brush, and the unused 0
    add16(header, 0);
    for (quint32 v : {0u, 0u, 0u}) // no description, no palette
        add32(header, v);
    // 960 pixels over 254 mm is 96 pixels per inch, so the one-inch frame is 96 × 48 pixels.
    for (quint32 v : {960u, 480u, 254u, 127u}) // device: pixels, then millimetres
        add32(header, v);
    for (quint32 v : {0u, 0u, 0u}) // no pixel format, no OpenGL
        add32(header, v);
    for (quint32 v : {254000u, 127000u}) // device in micrometres
        add32(header, v);
    return header + records;
}

QRect paintedRect(const QImage& picture)
{
    // Channels of 245 or more count as white, so faint edges from smoothing stay out of the
    // result.
    const auto isWhite = [](QRgb c) {
        return qRed(c) >= 245 && qGreen(c) >= 245 && qBlue(c) >= 245;
    };
    QRect painted;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!isWhite(picture.pixel(x, y)))
                painted |= QRect(x, y, 1, 1);
    return painted;
}

QByteArray iconFile(const QList<QImage>& pictures)
{
    QByteArray head;
    add16(head, 0);
    add16(head, 1);
    add16(head, quint16(pictures.size()));
    QByteArray data;
    // Data follows the 6-byte header and one 16-byte entry per picture: with three pictures the
    // first image starts at 54, the next at 54 plus the first image's size.
    quint32 offset = quint32(6 + 16 * pictures.size());
    for (const QImage& picture : pictures) {
        const auto [entry, image] = iconImage(picture);
        head += entry;
        add32(head, offset + quint32(data.size()));
        data += image;
    }
    return head + data;
}

QByteArray executableWithIcons(const QList<QList<QImage>>& groups)
{
    // Resources: (type, [(id, data)]), types and ids ascending as the format wants them.
    QList<std::pair<quint16, QByteArray>> icons;
    QList<std::pair<quint16, QByteArray>> groupDirectories;
    // Each group becomes a directory in ICO layout whose 14-byte entries end in an icon id, not an
    // offset; ids count from 1 across all groups.
    for (const QList<QImage>& group : groups) {
        QByteArray directory;
        add16(directory, 0);
        add16(directory, 1);
        add16(directory, quint16(group.size()));
        for (const QImage& picture : group) {
            const auto [entry, image] = iconImage(picture);
            const quint16 id = quint16(icons.size() + 1);
            icons.append({id, image});
            directory += entry;
            add16(directory, id);
        }
        groupDirectories.append({quint16(groupDirectories.size() + 1), directory});
    }
    const QList<std::pair<quint16, QList<std::pair<quint16, QByteArray>>>> types = {
        {3, icons}, {14, groupDirectories}};

    const quint32 sectionRva = 0x1000;
    int resources = 0;
    for (const auto& type : types)
        resources += int(type.second.size());
    // Layout: root, type directories, language directories, data entries, then the data.
    const qsizetype typeDirsAt = 16 + 8 * types.size();
    qsizetype languageDirsAt = typeDirsAt;
    for (const auto& type : types)
        languageDirsAt += 16 + 8 * type.second.size();
    const qsizetype dataEntriesAt = languageDirsAt + 24 * resources;
    const qsizetype dataAt = dataEntriesAt + 16 * resources;
    QByteArray section(dataAt, '\0');
    set16(section, 14, quint16(types.size()));
    qsizetype typeDir = typeDirsAt;
    int resource = 0;
    QByteArray data;
    for (int t = 0; t < types.size(); ++t) {
        set32(section, 16 + 8 * t, types[t].first);
        // The high bit marks an offset that leads to a subdirectory; offsets in language
        // directories lack it and so lead to data entries.
        set32(section, 16 + 8 * t + 4, quint32(typeDir) | 0x80000000u);
        const auto& list = types[t].second;
        set16(section, typeDir + 14, quint16(list.size()));
        for (int r = 0; r < list.size(); ++r, ++resource) {
            const qsizetype languageDir = languageDirsAt + 24 * resource;
            const qsizetype dataEntry = dataEntriesAt + 16 * resource;
            set32(section, typeDir + 16 + 8 * r, list[r].first);
            set32(section, typeDir + 16 + 8 * r + 4, quint32(languageDir) | 0x80000000u);
            set16(section, languageDir + 14, 1);
            set32(section, languageDir + 16, 0x409);
            set32(section, languageDir + 20, quint32(dataEntry));
            // Directory offsets count from the section start, but data entries hold image-relative
            // addresses: the section's 0x1000 plus the data's place in the section.
            set32(section, dataEntry, sectionRva + quint32(dataAt + data.size()));
            set32(section, dataEntry + 4, quint32(list[r].second.size()));
            data += list[r].second;
            // Each resource's data starts on a 4-byte boundary.
            while (data.size() % 4)
                data.append('\0');
        }
        typeDir += 16 + 8 * list.size();
    }
    section += data;

    QByteArray exe(512, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    // Offset 0x3C gives where the PE signature starts: 64, straight after the first 64 bytes.
    set32(exe, 0x3C, 64);
    exe.replace(64, 4, QByteArray("PE\0\0", 4));
    const qsizetype coff = 68;
    set16(exe, coff, 0x14C);       // i386
    set16(exe, coff + 2, 1);       // one section
    set16(exe, coff + 16, 224);    // optional header size
    set16(exe, coff + 18, 0x0102); // executable, 32-bit
    // The optional header starts at 88, after the 4-byte signature and the 20-byte COFF header;
    // its data directories start at +96, eight bytes each, and directory 2 points at the resource
    // section.
    const qsizetype optional = coff + 20;
    set16(exe, optional, 0x10B);
    set32(exe, optional + 92, 16); // data directories
    set32(exe, optional + 96 + 2 * 8, sectionRva);
    set32(exe, optional + 96 + 2 * 8 + 4, quint32(section.size()));
    // At 88 + 224 = 312 the 40-byte section header ends well inside the 512 header bytes.
    const qsizetype sectionHeader = optional + 224;
    exe.replace(sectionHeader, 5, QByteArray(".rsrc"));
    set32(exe, sectionHeader + 8, quint32(section.size()));
    set32(exe, sectionHeader + 12, sectionRva);
    set32(exe, sectionHeader + 16, quint32(section.size()));
    // The raw data sits at file offset 512, exactly where exe + section places the section;
    // virtual and raw sizes match, as nothing is padded.
    set32(exe, sectionHeader + 20, 512);
    return exe + section;
}
