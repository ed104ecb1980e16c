/*
 * Builds a compound file around one stream in memory, and looks in an existing file's directory
 * for a stream by name. CompoundFileWithStream first settles how many allocation table and index
 * sectors are needed, since those sectors must count themselves. It then lays out the stream, one
 * directory sector, the table and the index after the 512-byte header. CompoundFileHasStream
 * follows no chain: it checks every 128-byte slot after the header for a matching stream entry.
 */
#include "CompoundFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int SectorSize = 512;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 AllocationSector = 0xFFFFFFFD;
constexpr quint32 IndexSector = 0xFFFFFFFC;
constexpr quint32 NoEntry = 0xFFFFFFFF;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderIndexEntries = 109;
constexpr int MiniStreamCutoff = 4096;

void put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// A directory entry: a name, its type (5 root, 2 stream), its child, first sector and size.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size)
{
    QByteArray entry(128, '\0');
    for (int i = 0; i < name.size() && i < 31; ++i)
        put16(entry, i * 2, name[i].unicode());
    put16(entry, 64, quint16((qMin(int(name.size()), 31) + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black
    put32(entry, 68, NoEntry);
    put32(entry, 72, NoEntry);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

int sectorsFor(qsizetype bytes)
{
    // Rounds up: 4097 bytes need 9 sectors.
    return int((bytes + SectorSize - 1) / SectorSize);
}

} // namespace

QByteArray CompoundFileWithStream(const QString& streamName, QByteArray stream)
{
    // Padding to the cutoff keeps the stream in ordinary sectors, so the file needs no mini
    // stream.
    if (stream.size() < MiniStreamCutoff)
        stream.append(MiniStreamCutoff - stream.size(), '\0');
    const int streamSectors = sectorsFor(stream.size());
    // The allocation table covers every sector, its own and its index's included.
    int tableSectors = 0;
    int indexSectors = 0;
    for (;;) {
        // Counts the stream's sectors, the one directory sector, the table's and the index's, and
        // repeats until the sizes stop changing. For a 4096-byte stream, 8 + 1 = 9 sectors need
        // one table sector; the new total of 10 still needs one, so the loop stops with 1 table
        // sector and no index.
        const int total = streamSectors + 1 + tableSectors + indexSectors;
        const int neededTable = (total + EntriesPerSector - 1) / EntriesPerSector;
        // The header holds 109 table sector numbers, and each index sector holds 127 more plus a
        // link, so this is ceil((table - 109) / 127), or 0 for 109 table sectors or fewer.
        const int neededIndex =
            qMax(0, (neededTable - HeaderIndexEntries + EntriesPerSector - 2) / (EntriesPerSector - 1));
        if (neededTable == tableSectors && neededIndex == indexSectors)
            break;
        tableSectors = neededTable;
        indexSectors = neededIndex;
    }
    // The stream starts at sector 0, so the directory comes right after it, then the table, then
    // the index.
    const quint32 directorySector = quint32(streamSectors);
    const quint32 firstTableSector = directorySector + 1;
    const quint32 firstIndexSector = firstTableSector + quint32(tableSectors);
    const int totalSectors = streamSectors + 1 + tableSectors + indexSectors;

    QByteArray header(SectorSize, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy(signature, signature + 8, header.begin());
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9); // 512-byte sectors
    put16(header, 32, 6); // 64-byte mini sectors
    put32(header, 44, quint32(tableSectors));
    put32(header, 48, directorySector);
    put32(header, 56, MiniStreamCutoff);
    put32(header, 60, EndOfChain);
    put32(header, 64, 0);
    put32(header, 68, indexSectors ? firstIndexSector : EndOfChain);
    put32(header, 72, quint32(indexSectors));
    // The first 109 table sector numbers go into the header; slots past the table's count are
    // marked free.
    for (int i = 0; i < HeaderIndexEntries; ++i)
        put32(header, 76 + i * 4, i < tableSectors ? firstTableSector + quint32(i) : FreeSector);

    // Filling with 0xFF marks every entry that is not set below as FreeSector.
    QByteArray table(tableSectors * SectorSize, '\xFF');
    // The stream's chain runs sector by sector: entry n points to n + 1, and the last entry holds
    // EndOfChain.
    for (int sector = 0; sector < streamSectors; ++sector)
        put32(table, sector * 4, sector + 1 < streamSectors ? quint32(sector + 1) : EndOfChain);
    // The directory's four 128-byte entries fit in one sector, so its chain ends at once.
    put32(table, int(directorySector) * 4, EndOfChain);
    // Table and index sectors are marked with their own values rather than chained.
    for (int i = 0; i < tableSectors; ++i)
        put32(table, int(firstTableSector + quint32(i)) * 4, AllocationSector);
    for (int i = 0; i < indexSectors; ++i)
        put32(table, int(firstIndexSector + quint32(i)) * 4, IndexSector);

    // The index of the table sectors past the header's 109, in sectors of 127 and a link.
    QByteArray index(indexSectors * SectorSize, '\xFF');
    // Table sector i past the header's 109 goes to slot i - 109; at 127 slots per index sector,
    // slot 130 lands in index sector 1 at entry 3.
    for (int i = HeaderIndexEntries; i < tableSectors; ++i) {
        const int slot = i - HeaderIndexEntries;
        put32(index, (slot / (EntriesPerSector - 1)) * SectorSize + (slot % (EntriesPerSector - 1)) * 4,
              firstTableSector + quint32(i));
    }
    // The last 4 bytes of each index sector link to the next index sector, or hold EndOfChain.
    for (int i = 0; i < indexSectors; ++i)
        put32(index, i * SectorSize + (EntriesPerSector - 1) * 4,
              i + 1 < indexSectors ? firstIndexSector + quint32(i + 1) : EndOfChain);

    // The root's child is entry 1, the stream, which starts at sector 0 and records its padded
    // size.
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0) +
                           directoryEntry(streamName, 2, NoEntry, 0, quint32(stream.size()));
    // Entries 2 and 3 fill out the directory sector as empty entries whose links hold NoEntry.
    for (int unused = 2; unused < 4; ++unused) {
        QByteArray empty(128, '\0');
        put32(empty, 68, NoEntry);
        put32(empty, 72, NoEntry);
        put32(empty, 76, NoEntry);
        directory += empty;
    }
    // Pads the stream to whole sectors, so the directory starts on a sector boundary.
    stream.append(streamSectors * SectorSize - stream.size(), '\0');
    Q_ASSERT(totalSectors * SectorSize ==
             stream.size() + directory.size() + table.size() + index.size());
    return header + stream + directory + table + index;
}

bool CompoundFileHasStream(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The name in UTF-16 plus a terminating zero, which is the form of the name the entry holds
    // and the size it records at offset 64.
    QByteArray wanted(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    wanted.append(2, '\0');
    constexpr qint64 EntrySize = 128;
    constexpr qint64 Chunk = EntrySize * 4096;
    file.seek(SectorSize); // past the header
    // Reads 512 KiB at a time rather than the whole file; each chunk is a multiple of 128 bytes,
    // so the slots stay aligned across reads.
    for (QByteArray entries = file.read(Chunk); !entries.isEmpty(); entries = file.read(Chunk))
        for (qsizetype at = 0; at + EntrySize <= entries.size(); at += EntrySize) {
            const char* entry = entries.constData() + at;
            // A match needs the recorded name size to equal the wanted bytes with their
            // terminator, type 2 (a stream), and the same name bytes.
            if (qFromLittleEndian<quint16>(entry + 64) == wanted.size() && entry[66] == 2 &&
                QByteArrayView(entry, wanted.size()) == wanted)
                return true;
        }
    return false;
}
