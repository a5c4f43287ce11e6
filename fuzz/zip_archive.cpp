// links: zip_kit
// Random bytes as a ZIP archive: its central directory opened, then every
// entry it may hold read in pieces. Damage must end in ZipError, never out
// of bounds, and no entry may yield more than its declared size.
#include "FuzzSupport.h"
#include "ZipArchiveReader.h"
#include "ZipError.h"
#include "ZipTestArchive.h"

#include <QByteArray>

#include <cstdint>

namespace {

// Enough to pass every seed's entries whole; a bomb of a larger declared
// size stops there.
constexpr qint64 ZipFuzzOutputLimit = 4 << 20;
constexpr quint32 ZipFuzzEntryLimit = 64;

void readEntry(ZipArchiveReader &reader, quint32 index)
{
    const qint64 size = reader.uncompressedSize(index);
    if (!reader.openEntry(index))
        return;
    static QByteArray buffer(65536, Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 step = 1; total < ZipFuzzOutputLimit; step = step * 3 % 65536 + 1) {
        const qint64 read = reader.readEntry(buffer.data(), step);
        check(read >= 0 && read <= step);
        if (read == 0)
            break;
        total += read;
        check(total <= size);
    }
    reader.closeEntry();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    ZipTestBytesFile file(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    ZipArchiveReader reader;
    try {
        check(reader.open(&file));
    } catch (const ZipError &) {
        check(!reader.isOpen());
        return 0;
    }
    check(reader.findEntry(QStringLiteral("\x01 no such entry")) == ZipArchiveReader::NoEntry);
    for (quint32 index = 0; index < ZipFuzzEntryLimit; ++index) {
        try {
            readEntry(reader, index);
        } catch (const ZipError &) {
        }
    }
    return 0;
}
