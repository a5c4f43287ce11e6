#pragma once

#include "ZipEntryRecord.h"

#include <QHash>
#include <QList>

class ZipStorageFile;

namespace zip_kit_impl {

// The entries of an archive as its central directory lists them. Every
// length and offset is checked against the bytes present before it is
// used; damage throws ZipError.
class ZipCentralDirectory
{
public:
    static ZipCentralDirectory read(ZipStorageFile *file);

    const QList<ZipEntryRecord> &entries() const { return m_entries; }
    // Where the directory starts: every entry's data lies before it.
    qint64 offset() const { return m_offset; }
    // The first entry of that name, -1 when there is none.
    qsizetype indexOf(const QByteArray &name) const { return m_indexByName.value(name, -1); }

    // Exactly count bytes at offset of the file, or ZipError.
    static QByteArray readAt(ZipStorageFile *file, qint64 offset, qint64 count);

private:
    static qint64 findEndRecord(const QByteArray &tail);
    static ZipEntryRecord readEntry(const QByteArray &directory, qint64 *pos);
    static void readZip64Sizes(const QByteArray &extra, ZipEntryRecord *entry, quint32 compressedSize,
                               quint32 uncompressedSize, quint32 localHeaderOffset);

    QList<ZipEntryRecord> m_entries;
    QHash<QByteArray, qsizetype> m_indexByName;
    qint64 m_offset = 0;
};

} // namespace zip_kit_impl
