/*
 * Runs ZipArchiveReader over archives built in memory and checks what it finds, reads and refuses.
 * The tests build an archive with makeZipTestArchive(), wrap it in a ZipTestBytesFile and take the
 * reader through open(), findEntry() or openEntry(), and readEntry(). For the refusals, a
 * ZipDamage function first cuts the archive or overwrites fields at their fixed offsets in the ZIP
 * format. Functions ending in _data feed their rows to the test of the same name.
 */
#include "ZipArchiveReader.h"
#include "ZipError.h"
#include "ZipTestArchive.h"

#include <QRegularExpression>
#include <QtEndian>
#include <QTest>

#include <functional>

namespace {

// Where a damaged archive is refused.
enum class ZipReaderStage { Open, OpenEntry, Read };

using ZipDamage = std::function<void(QByteArray &archive)>;

// A compressible text of a given size.
QByteArray zipText(qsizetype size)
{
    QByteArray text;
    for (int line = 0; text.size() < size; ++line)
        text += "line " + QByteArray::number(line * 7919 % 1000) + " of the test text\n";
    return text.left(size);
}

// Fields of the first central directory entry of an archive without a
// comment, and of the first local header (at offset 0).
qint64 zipDirectoryOffset(const QByteArray &archive)
{
    // The end record takes the last 22 bytes, with the directory's offset at byte 16 of it.
    // Patches that go through this function need that field intact.
    return qFromLittleEndian<quint32>(archive.constData() + archive.size() - 22 + 16);
}

void zipPatch32(QByteArray &archive, qint64 pos, quint32 value)
{
    qToLittleEndian<quint32>(value, archive.data() + pos);
}

void zipPatch16(QByteArray &archive, qint64 pos, quint16 value)
{
    qToLittleEndian<quint16>(value, archive.data() + pos);
}

// Sets a field of the first directory entry and, for sizes and CRC, the
// same field of the local header, as a consistent writer would.
ZipDamage zipSetEntryField(qint64 directoryField, quint32 value)
{
    return [=](QByteArray &archive) {
        zipPatch32(archive, zipDirectoryOffset(archive) + directoryField, value);
        // The directory entry has one 2-byte field more before these, so CRC and sizes sit at 16,
        // 20 and 24 there but at 14, 18 and 22 in the local header.
        zipPatch32(archive, directoryField - 2, value);
    };
}

QByteArray zipReadWhole(ZipArchiveReader &reader, qint64 size, qint64 step)
{
    QByteArray out(size, Qt::Uninitialized);
    qint64 done = 0;
    // Stops at a read of 0 as well, so an entry that ends early gives a shorter array and the
    // caller's comparison fails.
    for (qint64 read; done < size && (read = reader.readEntry(out.data() + done, std::min(step, size - done))) > 0;)
        done += read;
    return out.left(done);
}

} // namespace

Q_DECLARE_METATYPE(ZipDamage)
Q_DECLARE_METATYPE(ZipReaderStage)

class ZipArchiveReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEntries_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("step");

        const QByteArray binary = [] {
            QByteArray bytes(300000, Qt::Uninitialized);
            // A fixed seed gives the same bytes on each run. The top byte of the generator is
            // taken because its low bits repeat after short periods; the result hardly shrinks, so
            // its data spans several 65536-byte input chunks with each method.
            quint32 x = 12345;
            for (char &c : bytes) {
                x = x * 1103515245 + 12345;
                c = char(x >> 24);
            }
            return bytes;
        }();
        for (const int method : {0, 8, 12}) {
            const QByteArray name = QByteArray::number(method);
            QTest::newRow(name + ": text whole") << method << zipText(1000) << qint64(1000);
            // 700000 bytes are 170 steps of 4099 and a rest of 3170, so reads do not line up with
            // the input chunks and the last one is short.
            QTest::newRow(name + ": large text in odd steps") << method << zipText(700000) << qint64(4099);
            QTest::newRow(name + ": random bytes whole") << method << binary << qint64(binary.size());
            QTest::newRow(name + ": one byte") << method << QByteArray("x") << qint64(1);
        }
    }

    // Entries come out byte for byte, whatever the method and however they
    // are read; the end of an entry reads 0.
    void readsEntries()
    {
        QFETCH(int, method);
        QFETCH(QByteArray, content);
        QFETCH(qint64, step);

        // The wanted entry comes second, so its local header is not at offset 0 and index 1 proves
        // that the name was looked up.
        const QByteArray archive = makeZipTestArchive(
            {{QStringLiteral("corvan_web_client/other.txt"), "other", method},
             {QStringLiteral("corvan_web_client/static/js/x.js"), content, method}});
        QVERIFY(!archive.isEmpty());
        ZipTestBytesFile file(archive);
        ZipArchiveReader reader;
        QVERIFY(!reader.isOpen());
        QVERIFY(reader.open(&file));
        QVERIFY(reader.isOpen());
        const quint32 index = reader.findEntry(QStringLiteral("corvan_web_client/static/js/x.js"));
        QCOMPARE(index, 1u);
        QCOMPARE(reader.uncompressedSize(index), content.size());
        QVERIFY(reader.openEntry(index));
        QCOMPARE(zipReadWhole(reader, content.size(), step), content);
        char more;
        // The entry has been read to its end but is still open here; below, it is closed. Both
        // give 0 instead of an error.
        QCOMPARE(reader.readEntry(&more, 1), 0);
        reader.closeEntry();
        QCOMPARE(reader.readEntry(&more, 1), 0);
    }

    void findsEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("index");

        QTest::newRow("full name") << "corvan_web_client/index.html" << 0u;
        QTest::newRow("non-ASCII name") << QStringLiteral("corvan_web_client/gr\u00fc\u00dfe.css") << 1u;
        // Entries 2 and 3 share this name; the lower index must win.
        QTest::newRow("first of two equal names") << "corvan_web_client/twice.js" << 2u;
        QTest::newRow("letter case counts") << "corvan_web_client/INDEX.html" << ZipArchiveReader::NoEntry;
        QTest::newRow("without its folder") << "index.html" << ZipArchiveReader::NoEntry;
        QTest::newRow("the folder") << "corvan_web_client/" << ZipArchiveReader::NoEntry;
        QTest::newRow("empty") << "" << ZipArchiveReader::NoEntry;
    }

    void findsEntries()
    {
        QFETCH(QString, name);
        QFETCH(quint32, index);

        const QByteArray archive =
            makeZipTestArchive({{QStringLiteral("corvan_web_client/index.html"), "page"},
                                {QStringLiteral("corvan_web_client/gr\u00fc\u00dfe.css"), "style"},
                                {QStringLiteral("corvan_web_client/twice.js"), "first"},
                                {QStringLiteral("corvan_web_client/twice.js"), "second"}});
        ZipTestBytesFile file(archive);
        ZipArchiveReader reader;
        QVERIFY(reader.open(&file));
        QCOMPARE(reader.findEntry(name), index);
        QCOMPARE(reader.uncompressedSize(ZipArchiveReader::NoEntry), 0);
        QVERIFY(!reader.openEntry(ZipArchiveReader::NoEntry));
    }

    void refusesDamage_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<ZipDamage>("damage");
        QTest::addColumn<ZipReaderStage>("stage");
        QTest::addColumn<QString>("error");

        // The first entry's name "a.txt" is 5 bytes: its data starts at 35.
        const auto cutTo = [](qsizetype size) { return ZipDamage([=](QByteArray &a) { a.truncate(size); }); };
        QTest::newRow("too short") << 8 << cutTo(21) << ZipReaderStage::Open << "Not a ZIP archive: 21 bytes";
        QTest::newRow("no end record") << 8 << ZipDamage([](QByteArray &a) { a.chop(22); }) << ZipReaderStage::Open
                                       << "no end of central directory";
        // The last two bytes hold the comment length; 1 promises a byte that does not follow.
        QTest::newRow("comment longer than the archive")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch16(a, a.size() - 2, 1); }) << ZipReaderStage::Open
            << "no end of central directory";
        QTest::newRow("directory beyond its end record")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch32(a, a.size() - 22 + 16, a.size()); })
            << ZipReaderStage::Open << "beyond its end record";
        // Both counts, for this disk and in total, change together so that they agree. Nine
        // entries need at least 9 * 46 = 414 bytes of directory, more than the two short entries
        // take.
        QTest::newRow("more entries than the directory holds")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch16(a, a.size() - 22 + 8, 9); zipPatch16(a, a.size() - 22 + 10, 9); })
            << ZipReaderStage::Open << "too short for 9 entries";
        QTest::newRow("several disks") << 8 << ZipDamage([](QByteArray &a) { zipPatch16(a, a.size() - 22 + 4, 1); })
                                       << ZipReaderStage::Open << "several disks";
        QTest::newRow("ZIP64 end record")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch32(a, a.size() - 22 + 16, 0xFFFFFFFF); })
            << ZipReaderStage::Open << "ZIP64";
        QTest::newRow("directory entry signature")
            << 8 << ZipDamage([](QByteArray &a) { a[zipDirectoryOffset(a)] = 'X'; }) << ZipReaderStage::Open
            << "Damaged central directory entry at 0";
        QTest::newRow("name beyond the directory")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch16(a, zipDirectoryOffset(a) + 28, 0xFFFF); })
            << ZipReaderStage::Open << "runs beyond the directory";
        // The directory's own offset is the first position past the entries' data, so the limit
        // itself is tried.
        QTest::newRow("local header beyond the data")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch32(a, zipDirectoryOffset(a) + 42, zipDirectoryOffset(a)); })
            << ZipReaderStage::Open << "starts beyond the entries' data";
        QTest::newRow("ZIP64 size without its field")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch32(a, zipDirectoryOffset(a) + 24, 0xFFFFFFFF); })
            << ZipReaderStage::Open << "lacks its ZIP64 field";
        // The directory is untouched, so open() succeeds and only openEntry(), which needs the
        // local header, can refuse.
        QTest::newRow("local header signature") << 8 << ZipDamage([](QByteArray &a) { a[0] = 'X'; })
                                                << ZipReaderStage::OpenEntry << "has no local header";
        QTest::newRow("local extra field runs into the directory")
            << 8 << ZipDamage([](QByteArray &a) { zipPatch16(a, 28, 0xFFFF); }) << ZipReaderStage::OpenEntry
            << "runs into the central directory";
        QTest::newRow("compressed size runs into the directory")
            << 8 << zipSetEntryField(20, 100000) << ZipReaderStage::OpenEntry << "runs into the central directory";
        // The content is 20000 bytes, so the sizes 20000 and 10 meet in the ZipEntryStream
        // constructor, before any read.
        QTest::newRow("stored with two sizes") << 0 << zipSetEntryField(24, 10) << ZipReaderStage::OpenEntry
                                               << "has two sizes";
        // Ten bytes are delivered into the buffer, then finish() asks the decoder for one more and
        // gets it.
        QTest::newRow("deflated, declared too small")
            << 8 << zipSetEntryField(24, 10) << ZipReaderStage::Read << "larger than its declared size";
        QTest::newRow("bzip2, declared too small")
            << 12 << zipSetEntryField(24, 10) << ZipReaderStage::Read << "larger than its declared size";
        QTest::newRow("deflated, declared too large")
            << 8 << zipSetEntryField(24, 50000) << ZipReaderStage::Read << "shorter than its declared size";
        QTest::newRow("bzip2, declared too large")
            << 12 << zipSetEntryField(24, 50000) << ZipReaderStage::Read << "shorter than its declared size";
        for (const int method : {0, 8, 12})
            QTest::newRow(QByteArray::number(method) + ": wrong CRC")
                << method << zipSetEntryField(16, 0x12345678) << ZipReaderStage::Read << "fails its CRC check";
        // The rest of the stream is still in the file, but the entry owns only 20 bytes of it:
        // fillInput() stops there instead of reading on.
        QTest::newRow("deflated, stream cut short")
            << 8 << zipSetEntryField(20, 20) << ZipReaderStage::Read << "ends before its stream does";
        // The lowest three bits of 0xFF make a final block of type 3, which deflate reserves, so
        // inflate fails on the first byte.
        QTest::newRow("deflated, bad block type") << 8 << ZipDamage([](QByteArray &a) { a[35] = char(0xFF); })
                                                  << ZipReaderStage::Read << "is damaged";
        // Bytes 0 to 3 are the bzip2 stream header, so byte 5 lies within the magic of the first
        // block.
        QTest::newRow("bzip2, bad block magic") << 12 << ZipDamage([](QByteArray &a) { a[35 + 5] ^= 0x55; })
                                                << ZipReaderStage::Read << "is damaged: bzip2 error";
    }

    // Each damage is refused with its own text at the first step that can
    // see it; nothing is read beyond the bytes or the declared size.
    void refusesDamage()
    {
        QFETCH(int, method);
        QFETCH(ZipDamage, damage);
        QFETCH(ZipReaderStage, stage);
        QFETCH(QString, error);

        QByteArray archive = makeZipTestArchive({{QStringLiteral("a.txt"), zipText(20000), method},
                                                 {QStringLiteral("b.txt"), "second", method}});
        QVERIFY(!archive.isEmpty());
        damage(archive);
        ZipTestBytesFile file(archive);
        ZipArchiveReader reader;
        QString thrown;
        // Raised only after a step has returned, so on an exception it names the step that threw.
        ZipReaderStage reached = ZipReaderStage::Open;
        try {
            QVERIFY(reader.open(&file));
            reached = ZipReaderStage::OpenEntry;
            QVERIFY(reader.openEntry(reader.findEntry(QStringLiteral("a.txt"))));
            reached = ZipReaderStage::Read;
            const qint64 size = reader.uncompressedSize(0);
            // One byte of room more than declared must stay untouched.
            QByteArray buffer(size + 1, '#');
            for (qint64 done = 0, read; done < size && (read = reader.readEntry(buffer.data() + done, size - done)) > 0;)
                done += read;
            QCOMPARE(buffer.back(), '#');
        } catch (const ZipError &e) {
            thrown = e.description();
        }
        // If nothing was thrown, the text is empty and contains none of the expected errors, so
        // this fails too.
        QVERIFY2(thrown.contains(error), qPrintable(thrown));
        QCOMPARE(reached, stage);
    }

    // A deflated run of zeros declared as 16 bytes fills no more than 16.
    void boundsInflateByDeclaredSize()
    {
        // 8 MiB of zeros deflate to a few KiB; the read below offers 1 MiB of room, so the
        // declared size of 16 is the only limit that can stop it early.
        QByteArray archive = makeZipTestArchive({{QStringLiteral("bomb"), QByteArray(8 << 20, '\0'), 8}});
        zipSetEntryField(24, 16)(archive);
        ZipTestBytesFile file(archive);
        ZipArchiveReader reader;
        QVERIFY(reader.open(&file));
        QVERIFY(reader.openEntry(0));
        QByteArray buffer(1 << 20, '#');
        QVERIFY_THROWS_EXCEPTION(ZipError, reader.readEntry(buffer.data(), buffer.size()));
        // The exception comes after the 16 bytes were written: read() stops there, and finish()
        // decodes the surplus byte into its own variable, not into this buffer.
        QCOMPARE(buffer.left(16), QByteArray(16, '\0'));
        QCOMPARE(buffer.mid(16), QByteArray(buffer.size() - 16, '#'));
        // The failed entry is closed.
        QCOMPARE(reader.readEntry(buffer.data(), 1), 0);
    }

    void refusesEntriesItCannotRead_data()
    {
        QTest::addColumn<ZipDamage>("damage");

        QTest::newRow("encrypted") << ZipDamage([](QByteArray &a) { zipPatch16(a, zipDirectoryOffset(a) + 8, 1); });
        // 99 is none of 0, 8 and 12, the methods isMethodSupported() accepts.
        QTest::newRow("unknown method")
            << ZipDamage([](QByteArray &a) { zipPatch16(a, zipDirectoryOffset(a) + 10, 99); });
    }

    void refusesEntriesItCannotRead()
    {
        QFETCH(ZipDamage, damage);

        QByteArray archive = makeZipTestArchive({{QStringLiteral("a.txt"), "text"}});
        damage(archive);
        ZipTestBytesFile file(archive);
        ZipArchiveReader reader;
        QVERIFY(reader.open(&file));
        // Announced before the call that logs it; QTest also fails the test if the warning does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot read the ZIP entry \"a.txt\"")));
        // An entry that cannot be read is an ordinary refusal, false with a warning, not the
        // exception that damage causes.
        QVERIFY(!reader.openEntry(0));
    }

    // An archive with a comment and no entries opens; a second open of the
    // same reader is refused until it is closed.
    void opensOnce()
    {
        QByteArray archive = makeZipTestArchive({});
        // The last two bytes are the comment length 0; they become 5, low byte first, and the five
        // characters follow. The explicit 7 keeps the zero byte from ending the array.
        archive.chop(2);
        archive += QByteArray("\x05\x00hello", 7);
        ZipTestBytesFile file(archive);
        ZipArchiveReader reader;
        QVERIFY(reader.open(&file));
        QVERIFY(!reader.open(&file));
        // The refused second open leaves the reader usable with its first archive.
        QCOMPARE(reader.findEntry(QStringLiteral("a")), ZipArchiveReader::NoEntry);
        reader.close();
        QVERIFY(!reader.isOpen());
        QVERIFY(reader.open(&file));
    }
};

QTEST_GUILESS_MAIN(ZipArchiveReaderTest)

#include "ZipArchiveReaderTest.moc"
