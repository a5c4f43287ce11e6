/*
 * Finds and parses the central directory of an archive. read loads the end of the file, lets
 * findEndRecord locate the end record in it, takes the directory's place and size from there and
 * loads the directory as one block. readEntry then parses one entry after another, moving a shared
 * position forward, and calls readZip64Sizes when a 32-bit field is too small for its value. Sums
 * are made in qint64, so the 16-bit and 32-bit fields cannot overflow them.
 */
#include "ZipCentralDirectory.h"

#include "ZipError.h"
#include "ZipLittleEndian.h"
#include "ZipStorageFile.h"

#include <limits>

namespace zip_kit_impl {

namespace {

constexpr qint64 ZipEndRecordSize = 22;
// The comment's length is a 16-bit field, so the end record starts within the last 22 + 65535 =
// 65557 bytes.
constexpr qint64 ZipMaxCommentSize = 0xFFFF;
constexpr qint64 ZipDirectoryEntrySize = 46;
constexpr quint32 ZipEndRecordSignature = 0x06054b50;
constexpr quint32 ZipDirectoryEntrySignature = 0x02014b50;
constexpr quint32 ZipSizeInZip64 = 0xFFFFFFFF;
constexpr quint16 ZipZip64ExtraId = 0x0001;

} // namespace

QByteArray ZipCentralDirectory::readAt(ZipStorageFile *file, qint64 offset, qint64 count)
{
    // The order matters: once offset is known to be at most the length, the subtraction cannot go
    // negative, and unlike offset + count it cannot overflow. With a length of 100 and offset 90,
    // a count of 10 passes and 11 throws.
    if (offset < 0 || count < 0 || offset > file->length() || count > file->length() - offset)
        throw ZipError(QStringLiteral("Bytes %1 to %2 lie beyond the end of the archive").arg(offset).arg(offset + count));
    if (file->seek(offset, ZipStorageFile::FromStart) != offset)
        throw ZipError(QStringLiteral("Cannot seek to %1 in the archive").arg(offset));
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    // A read may return fewer bytes than asked for, so it is repeated until all are there; 0 means
    // that the file ended early.
    while (done < count) {
        const qint64 read = file->read(bytes.data() + done, count - done);
        if (read <= 0)
            throw ZipError(QStringLiteral("Cannot read %1 bytes at %2 in the archive").arg(count).arg(offset));
        done += read;
    }
    return bytes;
}

ZipCentralDirectory ZipCentralDirectory::read(ZipStorageFile *file)
{
    const qint64 length = file->length();
    if (length < ZipEndRecordSize)
        throw ZipError(QStringLiteral("Not a ZIP archive: %1 bytes are too few").arg(length));
    // An archive of 100000 bytes is read from 34443 on, one shorter than 65557 bytes from its
    // start.
    const qint64 tailOffset = std::max<qint64>(0, length - ZipEndRecordSize - ZipMaxCommentSize);
    const QByteArray tail = readAt(file, tailOffset, length - tailOffset);
    const qint64 end = findEndRecord(tail);
    if (end < 0)
        throw ZipError(QStringLiteral("Not a ZIP archive: no end of central directory record"));

    const quint16 disk = zipField16(tail, end + 4);
    const quint16 directoryDisk = zipField16(tail, end + 6);
    const quint16 entriesOnDisk = zipField16(tail, end + 8);
    const quint16 entryCount = zipField16(tail, end + 10);
    const quint32 directorySize = zipField32(tail, end + 12);
    const quint32 directoryOffset = zipField32(tail, end + 16);
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entryCount)
        throw ZipError(QStringLiteral("Archives split over several disks are not supported"));
    // All ones mean that the real value stands in a ZIP64 end record, which is not read here.
    // Single entries may still have ZIP64 fields. Refusing 0xFFFF also limits the count to 65534.
    if (entryCount == 0xFFFF || directorySize == ZipSizeInZip64 || directoryOffset == ZipSizeInZip64)
        throw ZipError(QStringLiteral("ZIP64 archives are not supported"));
    // end counts from the start of the tail, while the directory's offset counts from the start of
    // the file.
    const qint64 endOffset = tailOffset + end;
    if (qint64(directoryOffset) + directorySize > endOffset)
        throw ZipError(QStringLiteral("The central directory lies beyond its end record"));
    // Each entry takes at least 46 bytes, so 3 entries need 138. Checking this first keeps a false
    // count from reserving memory for entries that cannot be there.
    if (qint64(entryCount) * ZipDirectoryEntrySize > directorySize)
        throw ZipError(QStringLiteral("The central directory is too short for %1 entries").arg(entryCount));

    ZipCentralDirectory result;
    result.m_offset = directoryOffset;
    const QByteArray directory = readAt(file, directoryOffset, directorySize);
    result.m_entries.reserve(entryCount);
    qint64 pos = 0;
    for (quint16 i = 0; i < entryCount; ++i) {
        ZipEntryRecord entry = readEntry(directory, &pos);
        // This covers only the start of the entry; whether its data also ends before the directory
        // is checked when the entry is opened.
        if (entry.localHeaderOffset >= directoryOffset)
            throw ZipError(QStringLiteral("Entry %1 starts beyond the entries' data").arg(i));
        // For a name already present, value() returns the index stored first and the insert writes
        // it back, so the first of several equal names wins. Otherwise the default applies, the
        // index that the entry is about to get. This must precede the append, which moves the name
        // away.
        result.m_indexByName.insert(entry.name, result.m_indexByName.value(entry.name, result.m_entries.size()));
        result.m_entries.append(std::move(entry));
    }
    return result;
}

// Searches backwards, since the comment after the record has a variable length. In a tail of 100
// bytes a record at 70 with a comment of 8 ends at 70 + 22 + 8 = 100 and is taken; with a comment
// of 9 it would run past the end and the search goes on. Returns -1 when nothing fits.
qint64 ZipCentralDirectory::findEndRecord(const QByteArray &tail)
{
    // The record is the last one whose comment ends within the archive.
    for (qint64 pos = tail.size() - ZipEndRecordSize; pos >= 0; --pos) {
        if (zipField32(tail, pos) == ZipEndRecordSignature
            && pos + ZipEndRecordSize + zipField16(tail, pos + 20) <= tail.size())
            return pos;
    }
    return -1;
}

// Parses the entry at *pos and moves *pos to the next one, but only after the entry has been read
// in full.
ZipEntryRecord ZipCentralDirectory::readEntry(const QByteArray &directory, qint64 *pos)
{
    const qint64 start = *pos;
    if (directory.size() - start < ZipDirectoryEntrySize || zipField32(directory, start) != ZipDirectoryEntrySignature)
        throw ZipError(QStringLiteral("Damaged central directory entry at %1").arg(start));
    const qint64 nameSize = zipField16(directory, start + 28);
    const qint64 extraSize = zipField16(directory, start + 30);
    const qint64 commentSize = zipField16(directory, start + 32);
    // Name, extra field and comment follow the fixed part in this order. An entry at 0 with a name
    // of 5 bytes, an extra field of 4 and no comment ends at 46 + 5 + 4 = 55.
    const qint64 next = start + ZipDirectoryEntrySize + nameSize + extraSize + commentSize;
    if (next > directory.size())
        throw ZipError(QStringLiteral("Central directory entry at %1 runs beyond the directory").arg(start));

    ZipEntryRecord entry;
    entry.flags = zipField16(directory, start + 8);
    entry.method = zipField16(directory, start + 10);
    entry.crc32 = zipField32(directory, start + 16);
    // The 32-bit values are kept apart from the entry's fields because readZip64Sizes overwrites
    // those and still needs to know which ones were all ones.
    const quint32 compressedSize = zipField32(directory, start + 20);
    const quint32 uncompressedSize = zipField32(directory, start + 24);
    const quint32 localHeaderOffset = zipField32(directory, start + 42);
    entry.compressedSize = compressedSize;
    entry.uncompressedSize = uncompressedSize;
    entry.localHeaderOffset = localHeaderOffset;
    entry.name = directory.mid(start + ZipDirectoryEntrySize, nameSize);
    if (compressedSize == ZipSizeInZip64 || uncompressedSize == ZipSizeInZip64 || localHeaderOffset == ZipSizeInZip64)
        readZip64Sizes(directory.mid(start + ZipDirectoryEntrySize + nameSize, extraSize), &entry, compressedSize,
                       uncompressedSize, localHeaderOffset);
    *pos = next;
    return entry;
}

void ZipCentralDirectory::readZip64Sizes(const QByteArray &extra, ZipEntryRecord *entry, quint32 compressedSize,
                                         quint32 uncompressedSize, quint32 localHeaderOffset)
{
    // The 64-bit values stand in the order uncompressed size, compressed
    // size, offset, each only when its 32-bit field is all ones.
    for (qint64 pos = 0; pos + 4 <= extra.size();) {
        // The extra field is a row of blocks, each with a 16-bit id, a 16-bit size and that many
        // bytes. Blocks with other ids are skipped; one that runs past the end stops the search
        // and leads to the throw below.
        const quint16 id = zipField16(extra, pos);
        const qint64 size = zipField16(extra, pos + 2);
        if (pos + 4 + size > extra.size())
            break;
        if (id == ZipZip64ExtraId) {
            qint64 field = pos + 4;
            const qint64 fieldsEnd = field + size;
            // Moves field forward only for a value that is present, so the order of the three
            // calls below must stay. If only the compressed size is all ones, the first call does
            // nothing and the second reads the block's first 8 bytes.
            auto take = [&](quint32 value, qint64 *target) {
                if (value != ZipSizeInZip64)
                    return;
                if (field + 8 > fieldsEnd)
                    throw ZipError(QStringLiteral("Damaged ZIP64 field of entry \"%1\"").arg(QString::fromUtf8(entry->name)));
                const quint64 wide = zipField64(extra, field);
                // A larger value would turn negative as qint64 and pass the upper limit checks
                // made later.
                if (wide > quint64(std::numeric_limits<qint64>::max()))
                    throw ZipError(QStringLiteral("Entry \"%1\" is too large").arg(QString::fromUtf8(entry->name)));
                *target = qint64(wide);
                field += 8;
            };
            take(uncompressedSize, &entry->uncompressedSize);
            take(compressedSize, &entry->compressedSize);
            take(localHeaderOffset, &entry->localHeaderOffset);
            return;
        }
        pos += 4 + size;
    }
    // Reached when a 32-bit field is all ones but no complete block holds the 64-bit value; the
    // all ones must not be taken for a real size or offset.
    throw ZipError(QStringLiteral("Entry \"%1\" lacks its ZIP64 field").arg(QString::fromUtf8(entry->name)));
}

} // namespace zip_kit_impl
