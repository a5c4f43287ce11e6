/*
 * Checks how UserPictureEngine stores, announces, reads and thumbnails user pictures, mostly as
 * tables of closures that the matching test runs against an engine. A test builds a fresh
 * EngineFixture, adds the users it needs and often seeds a picture straight through the DAO, then
 * acts through the engine and compares the outcome with the row. Going through the DAO leaves the
 * engine unaware of the change, which the tests use both for quiet seeding and for showing that a
 * thumbnail came from the engine's memory. Event logs are attached after seeding, so that they
 * hold what the tested call announced. The image rows come in pairs around a bound: the largest
 * input still decoded, and one just past it.
 */
#include "CascadeEventText.h"
#include "LogCapture.h"
#include "TestImages.h"
#include "UserPictureDao.h"
#include "UserPictureEngine.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

using PictureCall = std::function<QString(UserPictureEngine *)>;
using ImageBytes = std::function<QByteArray()>;
// The n-th of a run of changes to user 1's picture.
using PictureChange = std::function<void(UserPictureEngine *, int)>;
// Makes the three function types usable as column types of a QtTest table. The macro has to stand
// at global scope, and it specialises a template per type, so two aliases with the same signature
// could not both be declared here.
Q_DECLARE_METATYPE(PictureCall)
Q_DECLARE_METATYPE(ImageBytes)
Q_DECLARE_METATYPE(PictureChange)

namespace {

// "userId:created:lastModified" per stored picture of users 1 to 3.
QString upetPictures(Storage *storage)
{
    // Ids are asked for in ascending order and a user without a picture adds nothing, so equal
    // storage gives equal text: pictures of users 1 and 2 give "1:100:200 2:5:6", no pictures give
    // an empty text.
    QStringList parts;
    for (qint64 userId = 1; userId <= 3; ++userId) {
        const UserPicture picture = storage->userPictureDao()->selectUserPictureByUserId(userId);
        if (!picture.isNull())
            parts.append(QStringLiteral("%1:%2:%3")
                             .arg(userId)
                             .arg(picture.createdUtcMillis())
                             .arg(picture.lastModifiedUtcMillis()));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// QtTest runs the private slots as tests. A slot named like a test plus _data fills that test's
// table first, and the test then runs once per row, so the two must be renamed together. The class
// has no fields: what one row stores cannot reach the next.
class UserPictureEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // A row holds the write, the events and log lines it must cause, and the pictures stored
    // afterwards in the form of upetPictures. An event text reads "picture changed", the user id,
    // then bytes:created:lastModified.
    void writes_data()
    {
        QTest::addColumn<PictureCall>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("picturesAfter");

        // Stored before each row: users 1 and 2, a picture of user 1 made
        // at 100 and changed at 200. "now" stands for the time of the call.
        const QStringList none;
        // PictureCall must return a QString, which a lambda returning nothing cannot do, so the
        // wrapper runs it and returns an empty text that writes() ignores.
        auto call = [](std::function<void(UserPictureEngine *)> f) {
            return PictureCall([f](UserPictureEngine *e) {
                f(e);
                return QString();
            });
        };
        // User 2 has no picture yet, so there is no earlier version whose time the given 6 would
        // have to pass, and both times are stored as they came.
        QTest::newRow("whole picture, the caller's times") << call([](auto *e) {
            e->createOrUpdateUserPicture(UserPicture(2, "bytes", UserPictureProperties(), 5, 6));
        }) << QStringList{"picture changed 2 bytes:5:6"} << none << "1:100:200 2:5:6";
        // User 9 is not added by writes(). The write must leave a critical log line, announce
        // nothing and leave the stored pictures as they were.
        QTest::newRow("whole picture of a missing user") << call([](auto *e) {
            e->createOrUpdateUserPicture(UserPicture(9, "bytes", UserPictureProperties(), 5, 6));
        }) << none << QStringList{"critical User not found by userId=9."} << "1:100:200";
        // The overload without times takes the created time, 100, from the stored picture and
        // replaces just the modification time, 200.
        QTest::newRow("new bytes keep the created time")
            << call([](auto *e) { e->createOrUpdateUserPicture(1, "bytes", UserPictureProperties()); })
            << QStringList{"picture changed 1 bytes:100:now"} << none << "1:100:now";
        QTest::newRow("first picture: both times now")
            << call([](auto *e) { e->createOrUpdateUserPicture(2, "bytes", UserPictureProperties()); })
            << QStringList{"picture changed 2 bytes:now:now"} << none << "1:100:200 2:now:now";
        QTest::newRow("new bytes of a missing user")
            << call([](auto *e) { e->createOrUpdateUserPicture(9, "bytes", UserPictureProperties()); }) << none
            << QStringList{"critical User not found by userId=9."} << "1:100:200";
        QTest::newRow("delete") << call([](auto *e) { e->deleteUserPictureByUserId(1); })
                                << QStringList{"picture deleted 1"} << none << "";
        // User 2 exists but has no picture: storage stays the same, yet listeners still get the
        // deletion event.
        QTest::newRow("delete without a picture is announced")
            << call([](auto *e) { e->deleteUserPictureByUserId(2); }) << QStringList{"picture deleted 2"} << none
            << "1:100:200";
    }

    void writes()
    {
        QFETCH(PictureCall, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QString, picturesAfter);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        // Seeded through the DAO and before the event log is attached, so that the expected events
        // hold nothing but those of the tested write.
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(1, "old", UserPictureProperties(), 100, 200));
        EventLog eventLog(fixture.engine.get(), describeCascadeEvent);
        // The engine reads the clock itself, so the exact time it stores is unknown here. It must
        // lie between this reading and the one taken after the call.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        {
            // The capture lives for the tested write alone, and its lines are compared while it
            // still exists. Fixture set-up stays outside the block and so out of the expected log.
            LogCapture capture;
            write(fixture.engine->userPictureEngine());
            QCOMPARE(capture.lines(), log);
        }
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QString pictures = upetPictures(fixture.storage);
        QString written = eventLog.events().join(QLatin1Char('|'));
        // Replaces each millisecond of the interval by "now". A call begun at 1700000000000 and
        // ended at 1700000000002 gives three values to try. Such 13-digit numbers cannot occur in
        // the small fixed times of the rows, such as 100 or 6, which therefore stay readable.
        for (qint64 now = before; now <= after; ++now) {
            pictures.replace(QString::number(now), QStringLiteral("now"));
            written.replace(QString::number(now), QStringLiteral("now"));
        }
        QCOMPARE(written, events.join(QLatin1Char('|')));
        QCOMPARE(pictures, picturesAfter);
    }

    // Clients tell a picture's versions apart by its modification time
    // alone (the picture request answers "not modified" to an equal time,
    // the pictures' checksum is built from the times): each change moves it
    // past the version before, in the millisecond of that one or after the
    // clock stepped back, and the announcement carries the time stored.
    void changesMoveTheModificationTimeOn_data()
    {
        // The second column says how far the seeded modification time lies ahead of the clock.
        // Zero makes the first changes likely to fall into the millisecond of the stored version;
        // an hour stands for a clock that was set back.
        QTest::addColumn<PictureChange>("change");
        QTest::addColumn<qint64>("storedAheadOfClockMillis");

        // The picture's bytes are the number of the change, so successive versions differ in
        // content.
        const PictureChange bytes = [](UserPictureEngine *e, int n) {
            e->createOrUpdateUserPicture(1, QByteArray::number(n), UserPictureProperties());
        };
        // Here the caller supplies the times. Two calls within one millisecond pass the same
        // value, and with the stored time an hour ahead the value passed is older than the stored
        // one; the engine has to move it on in both cases.
        const PictureChange whole = [](UserPictureEngine *e, int n) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            e->createOrUpdateUserPicture(UserPicture(1, QByteArray::number(n), UserPictureProperties(), now, now));
        };
        const qint64 anHour = 3600000;
        QTest::newRow("new bytes") << bytes << qint64(0);
        QTest::newRow("whole pictures") << whole << qint64(0);
        QTest::newRow("new bytes, stored time ahead of the clock") << bytes << anHour;
        QTest::newRow("whole pictures, stored time ahead of the clock") << whole << anHour;
    }

    void changesMoveTheModificationTimeOn()
    {
        QFETCH(PictureChange, change);
        QFETCH(qint64, storedAheadOfClockMillis);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(1, "old", UserPictureProperties(), 100, now + storedAheadOfClockMillis));
        UserPictureEngine *engine = fixture.engine->userPictureEngine();
        // The helper gets three views of the same engine: how to make the n-th change, how to read
        // the stored time, and how to take the time out of an event, so that stored and announced
        // times can be held against each other.
        checkModificationTimesMoveOn(
            fixture.engine.get(), [&](int n) { change(engine, n); },
            [engine] { return engine->userPictureLastModifiedByUserId(1); },
            [](const EngineEvent &event) -> std::optional<qint64> {
                // The type must be checked before the cast below, which is valid for this event
                // type alone. Other events carry no modification time and yield nullopt.
                if (event.type() != EngineEventType::UserPictureChanged)
                    return std::nullopt;
                return static_cast<const UserPictureChangedEngineEvent &>(event).userPicture().lastModifiedUtcMillis();
            });
    }

    void reads_data()
    {
        QTest::addColumn<PictureCall>("read");
        QTest::addColumn<QString>("expected");

        // Hex text in the same form as the checksum rows below produce, so a mismatch is printed
        // readably.
        auto sha1 = [](const QByteArray &bytes) {
            return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        };
        // The bytes the checksum is expected to hash: per picture the user id and then the
        // modification time, 8 bytes each in little-endian order. For user 1 changed at 200 that
        // is 01 and seven zero bytes, then C8 and seven zero bytes. Clients compare this checksum,
        // so order, width and endianness are part of the contract.
        QByteArray pairs(16, '\0');
        qToLittleEndian<qint64>(1, pairs.data());
        qToLittleEndian<qint64>(200, pairs.data() + 8);
        // Stored: users 1 and 2, a picture of user 1 changed at 200.
        QTest::newRow("last modified") << PictureCall([](auto *e) {
            return QString::number(e->userPictureLastModifiedByUserId(1));
        }) << "200";
        // -1 marks a user without a picture, which keeps it apart from a real time such as 0.
        QTest::newRow("last modified without a picture") << PictureCall([](auto *e) {
            return QString::number(e->userPictureLastModifiedByUserId(2));
        }) << "-1";
        QTest::newRow("checksum of no users") << PictureCall([](auto *e) {
            return QString::fromLatin1(e->userPictureIdToLastModifiedMapByUserIds({}).toHex());
        }) << sha1(QByteArray());
        // User 2 has no picture and user 9 does not exist. Neither may add bytes, so the hash
        // equals that of user 1's single pair.
        QTest::newRow("checksum skips users without a picture") << PictureCall([](auto *e) {
            return QString::fromLatin1(e->userPictureIdToLastModifiedMapByUserIds({1, 2, 9}).toHex());
        }) << sha1(pairs);
        QTest::newRow("count") << PictureCall([](auto *e) { return QString::number(e->userPictureCount()); }) << "1";
        QTest::newRow("find") << PictureCall([](auto *e) {
            return QString::fromLatin1(e->findUserPictureByUserId(1).imageData());
        }) << "old";
        // QString::number turns the bool into "1" for true: the engine answers with a null
        // picture.
        QTest::newRow("find none") << PictureCall([](auto *e) {
            return QString::number(e->findUserPictureByUserId(2).isNull());
        }) << "1";
    }

    void reads()
    {
        QFETCH(PictureCall, read);
        QFETCH(QString, expected);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(1, "old", UserPictureProperties(), 100, 200));
        // Attached after seeding; the comparison with an empty list below shows that a read
        // announces nothing.
        EventLog eventLog(fixture.engine.get());
        QCOMPARE(read(fixture.engine->userPictureEngine()), expected);
        QCOMPARE(eventLog.events(), QStringList());
    }

    // Any picture becomes a 64 x 64 JPEG, distorted when it is not square.
    // Bytes that are no image, or that declare an image far too large to
    // decode, give none; decoding them must neither crash nor allocate the
    // declared size.
    void thumbnails_data()
    {
        // Rows hold functions rather than bytes, so an image is built when its row runs and not
        // while the table is filled. That matters for the 2048-pixel images and the large inflated
        // texts.
        QTest::addColumn<ImageBytes>("imageData");
        QTest::addColumn<QString>("thumbnail");

        QTest::newRow("png") << ImageBytes([] { return test_images::encode(40, 40, "PNG"); }) << "JPEG 64x64";
        QTest::newRow("wide png") << ImageBytes([] { return test_images::encode(300, 20, "PNG"); }) << "JPEG 64x64";
        QTest::newRow("jpeg") << ImageBytes([] { return test_images::encode(100, 150, "JPEG"); }) << "JPEG 64x64";
        QTest::newRow("no image") << ImageBytes([] { return QByteArray("this is no picture"); }) << "empty";
        QTest::newRow("no bytes") << ImageBytes([] { return QByteArray(); }) << "empty";
        // The signature takes 8 bytes and the header chunk 25, so 40 bytes leave a readable size
        // and 7 bytes of the next chunk, but no pixels.
        QTest::newRow("png cut after its header")
            << ImageBytes([] { return test_images::encode(40, 40, "PNG").left(40); }) << "empty";
        // The largest picture decoded, and one pixel row more.
        QTest::newRow("png of 2048 x 2048")
            << ImageBytes([] { return test_images::encode(2048, 2048, "PNG"); }) << "JPEG 64x64";
        // 2048 x 2048 is 4194304 pixels; one row more is 4196352 and must give no thumbnail. The
        // JPEG row below goes over in width instead of height, so both sides are tried.
        QTest::newRow("png of 2048 x 2049")
            << ImageBytes([] { return test_images::encode(2048, 2049, "PNG"); }) << "empty";
        QTest::newRow("jpeg of 2049 x 2048")
            << ImageBytes([] { return test_images::encode(2049, 2048, "JPEG"); }) << "empty";
        // Decoded at 4 bytes a pixel, 30000 x 30000 would take 3.6 GB, from a file of few bytes.
        QTest::newRow("png declaring 30000 x 30000")
            << ImageBytes([] { return test_images::pngDeclaring(30000, 30000); }) << "empty";
        QTest::newRow("jpeg declaring 30000 x 30000")
            << ImageBytes([] { return test_images::jpegDeclaring(30000, 30000); }) << "empty";
        // An icon's PNG is decoded at the size of its own header, not the
        // directory's.
        QTest::newRow("icon holding a png of 2048 x 2048")
            << ImageBytes([] { return test_images::iconHoldingPng(test_images::encode(2048, 2048, "PNG")); })
            << "JPEG 64x64";
        QTest::newRow("icon holding a png of 2048 x 2049")
            << ImageBytes([] { return test_images::iconHoldingPng(test_images::encode(2048, 2049, "PNG")); })
            << "empty";
        // Sides whose product passes 64 signed bits.
        QTest::newRow("icon holding a png declaring 4294967295 x 4294967295")
            << ImageBytes([] {
                   // (2^32 - 1) squared is 2^64 - 2^33 + 1. Wrapped to 64 signed bits that is
                   // -8589934591, which a plain "more than the bound" comparison would let pass,
                   // so the size check has to avoid the multiplication overflowing.
                   return test_images::iconHoldingPng(test_images::pngDeclaring(0xFFFFFFFF, 0xFFFFFFFF));
               })
            << "empty";
        // Every scan decodes the whole image again, however few its bytes.
        QTest::newRow("progressive jpeg of 64 scans")
            << ImageBytes([] { return test_images::progressiveJpeg(64); }) << "JPEG 64x64";
        // 64 scans are the most accepted, so this is the first count refused.
        QTest::newRow("progressive jpeg of 65 scans")
            << ImageBytes([] { return test_images::progressiveJpeg(65); }) << "empty";
        QTest::newRow("progressive jpeg of 5000 scans")
            << ImageBytes([] { return test_images::progressiveJpeg(5000); }) << "empty";
        // Scan markers inside a segment are no scans.
        QTest::newRow("jpeg with scan markers in a comment")
            << ImageBytes([] { return test_images::jpegWithComment(QByteArray("\xFF\xDA", 2).repeated(100)); })
            << "JPEG 64x64";
        // Compressed texts and a colour profile are inflated as the header
        // is read: together at most 1 MiB, a few KiB of stream at most.
        using test_images::pngChunk;
        // Builds a compressed text chunk: keyword, a zero byte, compression method 0, then the
        // zlib stream. The length 9 must be given, since a QByteArray made from the literal alone
        // would end at the first zero byte. The size counts inflated bytes; a run of one letter
        // compresses to a tiny stream.
        auto zText = [](int size) {
            return pngChunk("zTXt", QByteArray("Comment\0\0", 9) + test_images::zlibStream(QByteArray(size, 'a')));
        };
        // Two texts of 512 KiB come to exactly 1 MiB, the largest sum accepted. The next row adds
        // one byte, which shows that the bound covers the texts together.
        QTest::newRow("png with compressed texts of 1 MiB")
            << ImageBytes([=] { return test_images::pngWithChunks(40, 40, zText(512 * 1024).repeated(2)); })
            << "JPEG 64x64";
        QTest::newRow("png with compressed texts of 1 MiB and a byte")
            << ImageBytes([=] {
                   return test_images::pngWithChunks(40, 40, zText(512 * 1024) + zText(512 * 1024 + 1));
               })
            << "empty";
        // Each within libpng's own bound of a chunk.
        QTest::newRow("png with 8 compressed texts of 256 KiB and a byte")
            << ImageBytes([=] { return test_images::pngWithChunks(40, 40, zText(256 * 1024 + 1).repeated(8)); })
            << "empty";
        QTest::newRow("png with a compressed international text past 1 MiB")
            << ImageBytes([] {
                   // The 23 bytes are the keyword, a zero, compression flag 1, method 0, the
                   // language "en" with its zero and the translated keyword with its zero. Flag 1
                   // is what makes the text count as inflated; the plain text further down has
                   // flag 0.
                   return test_images::pngWithChunks(
                       40, 40,
                       pngChunk("iTXt", QByteArray("Comment\0\1\0en\0Kommentar\0", 23)
                                            + test_images::zlibStream(QByteArray(1024 * 1024 + 1, 'a'))));
               })
            << "empty";
        QTest::newRow("png with a colour profile past 1 MiB")
            << ImageBytes([] {
                   // The profile chunk starts with a name, a zero byte and method 0. What inflates
                   // is 1 MiB and one byte of zeros, so it is refused for its size.
                   return test_images::pngWithChunks(40, 40,
                                                     pngChunk("iCCP", QByteArray("icc\0\0", 5)
                                                                          + test_images::zlibStream(QByteArray(
                                                                              1024 * 1024 + 1, '\0'))));
               })
            << "empty";
        // Texts stored as they are cost no more than their bytes.
        QTest::newRow("png with a plain international text of 2 MiB")
            << ImageBytes([] {
                   // Flag and method are 0, and language and translated keyword are empty, each
                   // ended by its zero: 12 bytes in all. The 2 MiB that follow are twice the bound
                   // on inflated data, but nothing inflates.
                   return test_images::pngWithChunks(
                       40, 40, pngChunk("iTXt", QByteArray("Comment\0\0\0\0\0", 12) + QByteArray(2 << 20, 'a')));
               })
            << "JPEG 64x64";
        // The chunk follows the end chunk of a complete PNG, so its 2 MiB are not part of the
        // image and must not be counted against it.
        QTest::newRow("png after the image end")
            << ImageBytes([=] { return test_images::encode(40, 40, "PNG") + zText(2 << 20); }) << "JPEG 64x64";
        QTest::newRow("icon holding a png with compressed texts past 1 MiB")
            << ImageBytes([=] {
                   return test_images::iconHoldingPng(test_images::pngWithChunks(16, 16, zText(1024 * 1024 + 1)));
               })
            << "empty";
        // Entries may share their bytes, so they share the bound too.
        QTest::newRow("icon of 1000 entries holding one png with compressed texts of 1 MiB")
            << ImageBytes([=] {
                   // One entry's text is exactly at the bound and would pass alone. With 1000
                   // entries pointing at it, reading them could inflate 1000 MiB from one small
                   // stream, so the count must run over the whole icon.
                   return test_images::iconHoldingPng(test_images::pngWithChunks(16, 16, zText(1024 * 1024)), 1000);
               })
            << "empty";
    }

    void thumbnails()
    {
        QFETCH(ImageBytes, imageData);
        QFETCH(QString, thumbnail);

        // The forged headers must really declare the huge size.
        if (QByteArray(QTest::currentDataTag()).contains("30000")) {
            // An unreadable header would give an empty thumbnail as well, and the row would pass
            // without testing the size bound. QImageReader takes the size from the header without
            // decoding. Rows are picked by "30000" in their name, so a renamed row loses this
            // check.
            QBuffer buffer;
            buffer.setData(imageData());
            buffer.open(QIODevice::ReadOnly);
            QCOMPARE(QImageReader(&buffer).size(), QSize(30000, 30000));
        }
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        UserPictureEngine *engine = fixture.engine->userPictureEngine();
        // The engine takes the bytes as they are, even when they are no image; whether they decode
        // shows when the thumbnail is asked for.
        engine->createOrUpdateUserPicture(1, imageData(), UserPictureProperties());
        QCOMPARE(test_images::thumbnailText(engine->userPictureThumbnail(1)), thumbnail);
    }

    // A thumbnail carries the picture's pixels, in sRGB, and nothing else of
    // it: the JPEG writer would copy texts and a colour profile, which a
    // picture of a few KiB may inflate to megabytes.
    void thumbnailHoldsPixelsOnly_data()
    {
        QTest::addColumn<ImageBytes>("imageData");

        using test_images::pngChunk;
        QTest::newRow("png with a text of 60 KiB") << ImageBytes([] {
            // An uncompressed text chunk: keyword, zero byte, text. The explicit length 8 keeps
            // the zero byte in the array.
            const QByteArray text = QByteArray("Comment\0", 8) + QByteArray(60 * 1024, 'a');
            return test_images::pngWithChunks(40, 40, pngChunk("tEXt", text));
        });
        QTest::newRow("png with compressed texts of 1 MiB") << ImageBytes([] {
            QByteArray chunks;
            // 16 texts of 64 KiB come to 1 MiB, just within the bound, so the picture is still
            // decoded and its texts could reach the writer. The number in the keyword keeps the
            // texts apart, from Comment0 to Comment15.
            for (int text = 0; text < 16; ++text)
                chunks += pngChunk("zTXt", "Comment" + QByteArray::number(text) + QByteArray("\0\0", 2)
                                              + test_images::zlibStream(QByteArray(64 * 1024, 'a')));
            return test_images::pngWithChunks(40, 40, chunks);
        });
        QTest::newRow("jpeg with a comment of 60 KiB")
            << ImageBytes([] { return test_images::jpegWithComment(QByteArray(60 * 1024, 'a')); });
        QTest::newRow("png with a colour profile of 1000 KiB") << ImageBytes([] {
            // A real sRGB profile padded to 1000 KiB: below the 1024 KiB that may inflate, so the
            // picture is accepted and the profile has to be dropped on writing.
            const QByteArray profile =
                test_images::iccProfilePadded(QColorSpace(QColorSpace::SRgb).iccProfile(), 1000 * 1024);
            return test_images::pngWithChunks(
                40, 40, pngChunk("iCCP", QByteArray("icc\0\0", 5) + test_images::zlibStream(profile)));
        });
    }

    void thumbnailHoldsPixelsOnly()
    {
        QFETCH(ImageBytes, imageData);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        UserPictureEngine *engine = fixture.engine->userPictureEngine();
        engine->createOrUpdateUserPicture(1, imageData(), UserPictureProperties());
        const QByteArray thumbnail = engine->userPictureThumbnail(1);
        QCOMPARE(test_images::thumbnailText(thumbnail), QStringLiteral("JPEG 64x64"));
        const QImage image = QImage::fromData(thumbnail);
        // Still encode's dark cyan, within what JPEG keeps of it.
        const QColor centre = image.pixelColor(32, 32);
        // Green and blue may lie between 113 and 143 and red below 16, which is wide enough for
        // JPEG's loss and still tells the colour from a black or wrongly converted image.
        QVERIFY2(centre.red() < 16 && qAbs(centre.green() - 128) < 16 && qAbs(centre.blue() - 128) < 16,
                 qPrintable(centre.name()));
        QCOMPARE(image.textKeys(), QStringList());
        // Leaves room for an ordinary small sRGB profile but not for the padded one of 1000 KiB.
        QVERIFY2(image.colorSpace().iccProfile().size() < 4096, qPrintable(QString::number(thumbnail.size())));
        // The pictures above bring at least 60 KiB of text or profile once inflated, so a copy
        // stored as it is would break this bound.
        QVERIFY2(thumbnail.size() < 8192, qPrintable(QString::number(thumbnail.size())));
    }

    // A thumbnail is kept until the user's picture is written or deleted
    // through the engine; a user that does not exist is not remembered.
    void thumbnailFollowsWrites()
    {
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        UserPictureEngine *engine = fixture.engine->userPictureEngine();
        // Asked before there is a picture, so that an empty answer could already be remembered.
        // The write that follows must replace it.
        QCOMPARE(test_images::thumbnailText(engine->userPictureThumbnail(1)), QStringLiteral("empty"));

        engine->createOrUpdateUserPicture(1, test_images::encode(10, 10, "PNG"), UserPictureProperties());
        const QByteArray first = engine->userPictureThumbnail(1);
        QCOMPARE(test_images::thumbnailText(first), QStringLiteral("JPEG 64x64"));
        // Deletes behind the engine's back. The same bytes afterwards can then come from the kept
        // thumbnail alone, as there is no picture left to make them from.
        fixture.storage->userPictureDao()->deleteUserPictureByUserId(1);
        QCOMPARE(engine->userPictureThumbnail(1), first);

        // The stored picture is already gone, yet the engine must still forget its thumbnail.
        engine->deleteUserPictureByUserId(1);
        QCOMPARE(test_images::thumbnailText(engine->userPictureThumbnail(1)), QStringLiteral("empty"));

        // User 9 does not exist yet. Were this empty answer remembered, the last check would still
        // see it, because the picture is added through the DAO and no engine write would clear it.
        QCOMPARE(test_images::thumbnailText(engine->userPictureThumbnail(9)), QStringLiteral("empty"));
        fixture.addUser(9, QStringLiteral("ida"));
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(9, test_images::encode(10, 10, "JPEG"), UserPictureProperties(), 1, 1));
        QCOMPARE(test_images::thumbnailText(engine->userPictureThumbnail(9)), QStringLiteral("JPEG 64x64"));
    }

    void madeThumbnailKeptOfTheCurrentPictureOnly_data()
    {
        // The rows give what happens between taking the source and handing back its thumbnail,
        // whether that thumbnail is then the kept one, and the colour the user's thumbnail has in
        // the end.
        QTest::addColumn<PictureCall>("meanwhile");
        QTest::addColumn<bool>("isKept");
        QTest::addColumn<QString>("thumbnailAfter");

        // Before each row user 1 has a red picture, whose thumbnail source
        // is taken before the call; the thumbnail made of it is handed back
        // after the call.
        auto call = [](std::function<void(UserPictureEngine *)> f) {
            return PictureCall([f](UserPictureEngine *e) {
                f(e);
                return QString();
            });
        };
        const QByteArray red = test_images::encode(10, 10, "PNG", Qt::red);
        const QByteArray blue = test_images::encode(10, 10, "PNG", Qt::blue);
        QTest::newRow("nothing") << call([](auto *) {}) << true << "red";
        QTest::newRow("whole picture written") << call([blue](auto *e) {
            e->createOrUpdateUserPicture(UserPicture(1, blue, UserPictureProperties(), 5, 6));
        }) << false << "blue";
        QTest::newRow("new bytes written") << call([blue](auto *e) {
            e->createOrUpdateUserPicture(1, blue, UserPictureProperties());
        }) << false << "blue";
        QTest::newRow("picture deleted") << call([](auto *e) { e->deleteUserPictureByUserId(1); }) << false
                                         << "empty";
        // Taking a source of the new picture must not make the older source count as current
        // again: the red thumbnail is still refused.
        QTest::newRow("written, then taken again") << call([blue](auto *e) {
            e->createOrUpdateUserPicture(1, blue, UserPictureProperties());
            e->userPictureThumbnailSource(1);
        }) << false << "blue";
        // Another request made and kept the same thumbnail first.
        QTest::newRow("kept by another, then written") << call([blue](auto *e) {
            // The red thumbnail is already kept when the picture changes. The write has to drop
            // it, and the late hand-back of the same red thumbnail must not bring it back.
            const UserPictureThumbnailSource other = e->userPictureThumbnailSource(1);
            e->keepUserPictureThumbnail(other, other.make());
            e->createOrUpdateUserPicture(1, blue, UserPictureProperties());
        }) << false << "blue";
        // Two makers of one picture's thumbnail get along: the second hand-back changes nothing,
        // as both made the same bytes.
        QTest::newRow("kept by another") << call([](auto *e) {
            const UserPictureThumbnailSource other = e->userPictureThumbnailSource(1);
            e->keepUserPictureThumbnail(other, other.make());
        }) << true << "red";
        // Whether a source is current is decided per user, so a write for user 2 leaves user 1's
        // source valid.
        QTest::newRow("another user's picture written") << call([blue](auto *e) {
            e->createOrUpdateUserPicture(2, blue, UserPictureProperties());
        }) << true << "red";
    }

    // A thumbnail made away from the engine (on another thread) is kept
    // only while the picture it was made of is still the user's.
    void madeThumbnailKeptOfTheCurrentPictureOnly()
    {
        QFETCH(PictureCall, meanwhile);
        QFETCH(bool, isKept);
        QFETCH(QString, thumbnailAfter);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        UserPictureEngine *engine = fixture.engine->userPictureEngine();
        const QByteArray red = test_images::encode(10, 10, "PNG", Qt::red);
        engine->createOrUpdateUserPicture(1, red, UserPictureProperties());
        // Nothing has asked for a thumbnail since the write, so the source comes unmade and
        // carries the picture's bytes. make() works on the source alone, without the engine, which
        // is what lets it run on another thread.
        const UserPictureThumbnailSource source = engine->userPictureThumbnailSource(1);
        QVERIFY(!source.isMade());
        QCOMPARE(source.imageData(), red);
        const QByteArray made = source.make();
        QCOMPARE(test_images::thumbnailColor(made), QStringLiteral("red"));

        meanwhile(engine);
        engine->keepUserPictureThumbnail(source, made);
        // Looks at what is kept before userPictureThumbnail is called below, since that call makes
        // and keeps a thumbnail when there is none and would hide a refused one. Comparing the
        // bytes matters too: a made thumbnail of another picture does not count as kept.
        const UserPictureThumbnailSource after = engine->userPictureThumbnailSource(1);
        QCOMPARE(after.isMade() && after.thumbnail() == made, isKept);
        QCOMPARE(test_images::thumbnailColor(engine->userPictureThumbnail(1)), thumbnailAfter);
    }
};

// Runs with a QCoreApplication, which suffices because QImage needs no GUI application. The moc
// file is included below since the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(UserPictureEngineTest)
#include "UserPictureEngineTest.moc"
