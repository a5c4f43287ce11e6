#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class ZipStorageFile;

namespace zip_kit_impl {
class ZipCentralDirectory;
class ZipEntryStream;
} // namespace zip_kit_impl

// Reads a ZIP archive whose entries are stored, deflated or bzip2
// compressed. The archive's bytes are treated as hostile: every length and
// offset is checked against the bytes present, an entry is never
// decompressed beyond its declared size, and its CRC is checked. Damage
// throws ZipError. One entry is open at a time.
class ZipArchiveReader
{
public:
    static constexpr quint32 NoEntry = 0xFFFFFFFF;

    ZipArchiveReader();
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader &) = delete;
    ZipArchiveReader &operator=(const ZipArchiveReader &) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // Reads the central directory of the file, which the caller keeps
    // owning and which stays open after close(). False when an archive is
    // open already.
    bool open(ZipStorageFile *file);
    void close();

    // The index of the first entry of that full name (folders included,
    // compared as UTF-8 bytes, letter case counts), or NoEntry.
    quint32 findEntry(const QString &name) const;
    // The declared uncompressed size; 0 for an index that is no entry.
    qint64 uncompressedSize(quint32 index) const;

    // False for an index that is no entry, an encrypted entry or an unknown
    // method; a damaged entry header throws.
    bool openEntry(quint32 index);
    // Uncompressed bytes of the open entry: the count copied, 0 at its end
    // or when no entry is open. The last read checks the size and the CRC.
    qint64 readEntry(char *buffer, qint64 count);
    void closeEntry();

private:
    ZipStorageFile *m_file = nullptr;
    std::unique_ptr<zip_kit_impl::ZipCentralDirectory> m_directory;
    std::unique_ptr<zip_kit_impl::ZipEntryStream> m_entry;
};
