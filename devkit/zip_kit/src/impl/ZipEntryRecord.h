#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zip_kit_impl {

// One entry of the central directory, sizes and offset already checked
// to lie within the archive.
struct ZipEntryRecord
{
    // As stored: compared byte for byte.
    QByteArray name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc32 = 0;
    qint64 compressedSize = 0;
    qint64 uncompressedSize = 0;
    qint64 localHeaderOffset = 0;

    bool isEncrypted() const { return flags & 0x0001; }
};

} // namespace zip_kit_impl
