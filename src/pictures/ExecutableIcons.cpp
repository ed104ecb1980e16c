/*
 * Rebuilds .ico files from a PE image's resources. PeResources finds the resource directory
 * through the file headers, walks its type, name and language levels, and maps each leaf's virtual
 * address to a file offset through the section table. Icon images are gathered by number, then
 * icon groups become .ico files whose entries point at those images. Every read goes through
 * Reader, whose failure flag stays set once a read leaves the buffer, so later reads give zero and
 * the walks stop.
 */
#include "ExecutableIcons.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint32 RtIcon = 3;
constexpr quint32 RtGroupIcon = 14;
constexpr quint32 SubdirectoryBit = 0x80000000u;

// Little-endian reads that refuse to leave the buffer.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    // Compares size with the bytes left after at rather than adding the two, so large values
    // cannot overflow.
    bool within(qint64 at, qint64 size) const
    {
        return at >= 0 && size >= 0 && at <= m_data.size() && size <= m_data.size() - at;
    }
    quint16 u16(qint64 at)
    {
        return within(at, 2) ? qFromLittleEndian<quint16>(m_data.constData() + at)
                             : fail<quint16>();
    }
    quint32 u32(qint64 at)
    {
        return within(at, 4) ? qFromLittleEndian<quint32>(m_data.constData() + at)
                             : fail<quint32>();
    }
    QByteArray bytes(qint64 at, qint64 size)
    {
        return within(at, size) ? m_data.mid(at, size) : fail<QByteArray>();
    }
    bool ok() const { return m_ok; }

private:
    template <typename T> T fail()
    {
        m_ok = false;
        return T();
    }
    // Only a reference: the bytes must outlive the Reader and any PeResources built on it.
    const QByteArray& m_data;
    bool m_ok = true;
};

struct Section {
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawOffset = 0;
    quint32 rawSize = 0;
};

struct DirectoryEntry {
    quint32 id = 0; // a name's offset when the name bit is set
    quint32 target = 0;
    // The high bit marks a subdirectory; the rest is an offset from the start of the resources.
    bool subdirectory() const { return target & SubdirectoryBit; }
    quint32 offset() const { return target & ~SubdirectoryBit; }
};

class PeResources {
public:
    explicit PeResources(const QByteArray& data) : m_in(data) { readHeaders(); }

    bool valid() const { return m_base >= 0; }

    // The entries of the directory at an offset from the start of the resources.
    QList<DirectoryEntry> entries(quint32 directory)
    {
        const qint64 at = m_base + directory;
        // Named entries are counted at 12 and numbered ones at 14, and the 8-byte entries follow
        // from 16; a failed read ends the list, keeping the entries before it.
        const int count = m_in.u16(at + 12) + m_in.u16(at + 14);
        QList<DirectoryEntry> list;
        for (int i = 0; i < count && m_in.ok(); ++i) {
            const DirectoryEntry entry{m_in.u32(at + 16 + 8 * i), m_in.u32(at + 20 + 8 * i)};
            if (m_in.ok())
                list << entry;
        }
        return list;
    }

    // The data of each resource of a type, by name or number, in directory order; a resource
    // in several languages gives its first.
    QList<std::pair<quint32, QByteArray>> resourcesOfType(quint32 type)
    {
        QList<std::pair<quint32, QByteArray>> found;
        for (const DirectoryEntry& typeEntry : entries(0)) {
            // A named type has the high bit set in its id, so it never equals a type number.
            if (typeEntry.id != type || !typeEntry.subdirectory())
                continue;
            for (const DirectoryEntry& name : entries(typeEntry.offset())) {
                if (!name.subdirectory())
                    continue;
                const QList<DirectoryEntry> languages = entries(name.offset());
                if (languages.isEmpty() || languages.first().subdirectory())
                    continue;
                const QByteArray data = leafData(languages.first().offset());
                if (!data.isEmpty())
                    found.append({name.id, data});
            }
        }
        return found;
    }

private:
    void readHeaders()
    {
        if (m_in.u16(0) != 0x5A4D) // "MZ"
            return;
        const qint64 pe = m_in.u32(0x3C);
        if (m_in.u32(pe) != 0x00004550) // "PE\0\0"
            return;
        const qint64 coff = pe + 4;
        const int sectionCount = m_in.u16(coff + 2);
        const qint64 optional = coff + 20;
        const quint16 magic = m_in.u16(optional);
        const qint64 directories = magic == 0x10b   ? optional + 96
                                   : magic == 0x20b ? optional + 112
                                                    : -1;
        // The directory count just before the table must reach 3, since the resource entry read is
        // the third 8-byte entry.
        if (directories < 0 || m_in.u32(directories - 4) < 3)
            return;
        const quint32 resourceRva = m_in.u32(directories + 2 * 8);
        const qint64 sectionTable = optional + m_in.u16(coff + 16);
        for (int i = 0; i < sectionCount && m_in.ok(); ++i) {
            const qint64 at = sectionTable + 40 * i;
            // The 40-byte header's fields at 12, 8, 20 and 16 fill the struct in its own field
            // order.
            m_sections << Section{m_in.u32(at + 12), m_in.u32(at + 8), m_in.u32(at + 20),
                                  m_in.u32(at + 16)};
        }
        if (m_in.ok() && resourceRva != 0)
            m_base = fileOffset(resourceRva, 16);
    }

    // Where the bytes at a virtual address lie in the file; -1 when no section holds them.
    qint64 fileOffset(quint32 rva, quint32 size)
    {
        for (const Section& s : m_sections) {
            const quint32 span = std::max(s.virtualSize, s.rawSize);
            // With rva 0x3000 in a section at 0x2000 whose raw data starts at 0x400, the offset is
            // 0x1400; the first section holding the address wins.
            if (rva >= s.virtualAddress && rva - s.virtualAddress < span) {
                const qint64 offset = qint64(s.rawOffset) + (rva - s.virtualAddress);
                return m_in.within(offset, size) ? offset : -1;
            }
        }
        return -1;
    }

    QByteArray leafData(quint32 leaf)
    {
        const quint32 rva = m_in.u32(m_base + leaf);
        const quint32 size = m_in.u32(m_base + leaf + 4);
        const qint64 offset = m_in.ok() ? fileOffset(rva, size) : -1;
        return offset >= 0 ? m_in.bytes(offset, size) : QByteArray();
    }

    Reader m_in;
    QList<Section> m_sections;
    qint64 m_base = -1;
};

// An .ico file from a group directory (14-byte entries ending in an icon number) and the
// icon images by number.
QByteArray icoFile(const QByteArray& group, const QHash<quint32, QByteArray>& images)
{
    Reader in(group);
    if (in.u16(2) != 1) // icons, not cursors
        return {};
    const int count = in.u16(4);
    QList<std::pair<QByteArray, QByteArray>> parts; // 12 bytes of the entry, the image
    for (int i = 0; i < count; ++i) {
        const qint64 at = 6 + 14 * i;
        // Of each 14-byte group entry only the first eight bytes are kept; the rest, icon number
        // included, is replaced by the image's size and its offset in the new file.
        const QByteArray head = in.bytes(at, 8);
        const QByteArray image = images.value(in.u16(at + 12));
        if (!in.ok())
            break;
        if (!image.isEmpty())
            parts.append({head, image});
    }
    if (parts.isEmpty())
        return {};
    QByteArray file(6, '\0');
    qToLittleEndian<quint16>(1, file.data() + 2);
    qToLittleEndian<quint16>(quint16(parts.size()), file.data() + 4);
    // Images follow the 6-byte header and all 16-byte entries: with images of 100 and 200 bytes
    // the offsets are 38 and 138.
    quint32 offset = quint32(6 + 16 * parts.size());
    for (const auto& [head, image] : parts) {
        char tail[8];
        qToLittleEndian<quint32>(quint32(image.size()), tail);
        qToLittleEndian<quint32>(offset, tail + 4);
        file += head;
        file.append(tail, 8);
        offset += quint32(image.size());
    }
    for (const auto& part : parts)
        file += part.second;
    return file;
}

} // namespace

QList<QByteArray> ExecutableIconFiles(const QByteArray& executable)
{
    PeResources resources(executable);
    if (!resources.valid())
        return {};
    QHash<quint32, QByteArray> images;
    // Should two icons share a number, the later one is kept.
    for (const auto& [id, data] : resources.resourcesOfType(RtIcon))
        images.insert(id, data);
    QList<QByteArray> files;
    for (const auto& group : resources.resourcesOfType(RtGroupIcon)) {
        const QByteArray file = icoFile(group.second, images);
        if (!file.isEmpty())
            files << file;
    }
    return files;
}
