/*
 * Gives access to the entries of an archive by index. Opening reads the central directory,
 * findEntry turns a name into an index, and openEntry follows the directory's record to the local
 * header and creates the stream that readEntry draws from. The file and the directory are set and
 * cleared together, while the stream lives only between openEntry and closeEntry, close or a
 * failed read.
 */
#include "ZipArchiveReader.h"

#include "ZipCentralDirectory.h"
#include "ZipEntryStream.h"
#include "ZipError.h"
#include "ZipLittleEndian.h"

#include <QDebug>

using namespace zip_kit_impl;

namespace {

constexpr qint64 ZipLocalHeaderSize = 30;
constexpr quint32 ZipLocalHeaderSignature = 0x04034b50;

} // namespace

ZipArchiveReader::ZipArchiveReader() = default;

// Defined here because the header only declares the directory and stream types, and unique_ptr
// needs them complete to delete them.
ZipArchiveReader::~ZipArchiveReader() = default;

bool ZipArchiveReader::open(ZipStorageFile *file)
{
    if (m_file || !file)
        return false;
    // This may throw. m_file is set only afterwards, so a damaged archive leaves the reader closed
    // and open can be called again.
    m_directory = std::make_unique<ZipCentralDirectory>(ZipCentralDirectory::read(file));
    m_file = file;
    return true;
}

void ZipArchiveReader::close()
{
    m_entry.reset();
    m_directory.reset();
    m_file = nullptr;
}

quint32 ZipArchiveReader::findEntry(const QString &name) const
{
    const qsizetype index = m_directory ? m_directory->indexOf(name.toUtf8()) : -1;
    return index < 0 ? NoEntry : quint32(index);
}

qint64 ZipArchiveReader::uncompressedSize(quint32 index) const
{
    // NoEntry fails this test too: a directory lists at most 65534 entries.
    if (!m_directory || index >= quint32(m_directory->entries().size()))
        return 0;
    return m_directory->entries().at(index).uncompressedSize;
}

bool ZipArchiveReader::openEntry(quint32 index)
{
    // The previous entry is closed even when the new one is then refused.
    closeEntry();
    if (!m_directory || index >= quint32(m_directory->entries().size()))
        return false;
    const ZipEntryRecord &entry = m_directory->entries().at(index);
    if (entry.isEncrypted() || !ZipEntryStream::isMethodSupported(entry.method)) {
        qWarning() << "Cannot read the ZIP entry" << QString::fromUtf8(entry.name) << ": it is encrypted or uses method"
                   << entry.method;
        return false;
    }
    const QByteArray header = ZipCentralDirectory::readAt(m_file, entry.localHeaderOffset, ZipLocalHeaderSize);
    if (zipField32(header, 0) != ZipLocalHeaderSignature)
        throw ZipError(QStringLiteral("Entry \"%1\" has no local header").arg(QString::fromUtf8(entry.name)));
    // The lengths of name and extra field come from the local header, as they may differ from
    // those in the directory. A header at 100 with a name of 5 bytes and no extra field puts the
    // data at 135. The check below subtracts because adding to a huge ZIP64 size could overflow.
    const qint64 dataOffset =
        entry.localHeaderOffset + ZipLocalHeaderSize + zipField16(header, 26) + zipField16(header, 28);
    // The data must end before the central directory starts.
    if (entry.compressedSize > m_directory->offset() - dataOffset)
        throw ZipError(QStringLiteral("The data of entry \"%1\" runs into the central directory")
                           .arg(QString::fromUtf8(entry.name)));
    m_entry = std::make_unique<ZipEntryStream>(m_file, entry, dataOffset);
    return true;
}

qint64 ZipArchiveReader::readEntry(char *buffer, qint64 count)
{
    if (!m_entry || count <= 0)
        return 0;
    try {
        return m_entry->read(buffer, count);
    } catch (const ZipError &) {
        // Its state is unknown after the failure.
        m_entry.reset();
        throw;
    }
}

void ZipArchiveReader::closeEntry()
{
    m_entry.reset();
}
