#pragma once

#include "ZipEntryRecord.h"

#include <QByteArray>

#include <bzlib.h>
#include <zlib.h>

class ZipStorageFile;

namespace zip_kit_impl {

// The uncompressed bytes of one entry, read piece by piece from its
// compressed data (stored, deflated or bzip2). Never produces more than the
// entry's declared size; damage, a wrong size and a wrong CRC throw
// ZipError.
class ZipEntryStream
{
public:
    // dataOffset: where the compressed data starts, with the data checked to
    // lie within the archive.
    ZipEntryStream(ZipStorageFile *file, const ZipEntryRecord &entry, qint64 dataOffset);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream &) = delete;
    ZipEntryStream &operator=(const ZipEntryStream &) = delete;

    static bool isMethodSupported(quint16 method);

    // The number of bytes copied, 0 once the whole entry was read.
    qint64 read(char *buffer, qint64 count);

private:
    void fillInput();
    // Decompresses into buffer; the count produced. Sets *isEnd when the
    // compressed stream ended.
    qint64 decode(char *buffer, qint64 count, bool *isEnd);
    // After the declared size: the stream must end there, with the CRC.
    void finish(bool isEnd);
    QString name() const;

    ZipStorageFile *const m_file;
    const ZipEntryRecord m_entry;
    qint64 m_inputOffset;
    qint64 m_inputRemaining;
    qint64 m_outputRemaining;
    QByteArray m_input;
    qint64 m_inputPos = 0;
    quint32 m_crc32 = 0;
    bool m_isFinished = false;
    z_stream m_zlib{};
    bz_stream m_bzip2{};
    bool m_hasZlib = false;
    bool m_hasBzip2 = false;
};

} // namespace zip_kit_impl
