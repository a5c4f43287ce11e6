/*
 * Checks the attachment value type, the byte form of its properties, and the upload and download
 * tasks. One fully filled attachment serves as the reference, and a helper derives variants from
 * it that differ in a named field. The properties are compared with literal bytes and then read
 * from damaged or unusual blobs, which must give a default value without logging. Null objects and
 * debug texts are pinned down exactly, so a renamed or reordered field in a text fails here.
 */
#include "Attachment.h"
#include "AttachmentDownloadTask.h"
#include "AttachmentUploadTask.h"
#include "LogCapture.h"
#include "RoomRecordBlobs.h"

#include <QTest>

namespace {

// The state differs from Initial and the thumbnail flag from its default, so that the variants
// below really change something. The checksum is given with an explicit length.
Attachment base()
{
    return Attachment(11, 22, 33, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("a.txt"), 5,
                      QByteArray("\x01\x02", 2), AttachmentProperties(true), 100, 200);
}

// The base attachment with one field changed.
Attachment changed(const QString &field)
{
    const Attachment a = base();
    // Each branch repeats the literal ids, size and times of base() and alters its own. When a
    // number in base() changes, the branches must follow, or a variant would differ in more than
    // the field it names.
    auto with = [&](qint64 attachmentId, qint64 textMessageId, qint64 roomId, AttachmentState state,
                    const QString &fileName, qint64 fileSize, const QByteArray &checksum,
                    const AttachmentProperties &properties, qint64 created, qint64 lastModified) {
        return Attachment(attachmentId, textMessageId, roomId, state, fileName, fileSize, checksum, properties, created,
                          lastModified);
    };
    const AttachmentState state = a.attachmentState();
    if (field == QLatin1String("attachmentId"))
        return with(12, 22, 33, state, a.fileName(), 5, a.fileChecksum(), a.properties(), 100, 200);
    if (field == QLatin1String("textMessageId"))
        return with(11, 23, 33, state, a.fileName(), 5, a.fileChecksum(), a.properties(), 100, 200);
    if (field == QLatin1String("roomId"))
        return with(11, 22, 34, state, a.fileName(), 5, a.fileChecksum(), a.properties(), 100, 200);
    if (field == QLatin1String("state"))
        return with(11, 22, 33, AttachmentState::Initial, a.fileName(), 5, a.fileChecksum(), a.properties(), 100, 200);
    if (field == QLatin1String("fileName"))
        return with(11, 22, 33, state, QStringLiteral("b.txt"), 5, a.fileChecksum(), a.properties(), 100, 200);
    if (field == QLatin1String("fileSize"))
        return with(11, 22, 33, state, a.fileName(), 6, a.fileChecksum(), a.properties(), 100, 200);
    if (field == QLatin1String("checksum"))
        return with(11, 22, 33, state, a.fileName(), 5, QByteArray(), a.properties(), 100, 200);
    if (field == QLatin1String("properties"))
        return with(11, 22, 33, state, a.fileName(), 5, a.fileChecksum(), AttachmentProperties(), 100, 200);
    // Changes the creation and the modification time together.
    if (field == QLatin1String("times"))
        return with(11, 22, 33, state, a.fileName(), 5, a.fileChecksum(), a.properties(), 101, 201);
    if (field == QLatin1String("null"))
        return Attachment();
    // An unrecognised name returns the unchanged attachment, so a misspelled field in a test row
    // would compare base() with itself.
    return a;
}

} // namespace

class AttachmentTest : public QObject
{
    Q_OBJECT

private slots:
    void propertiesWireLayout_data()
    {
        QTest::addColumn<bool>("hasThumbnail");
        QTest::addColumn<QByteArray>("expected");
        // The two rows differ only in their last byte.
        QTest::newRow("default") << false << hex("04 0100 18 02000000 01 00");
        QTest::newRow("thumbnail") << true << hex("04 0100 18 02000000 01 01");
    }

    void propertiesWireLayout()
    {
        QFETCH(bool, hasThumbnail);
        QFETCH(QByteArray, expected);
        // Comparing with fixed bytes catches a format change that a mere round trip would miss,
        // because writer and reader could change together. Hex text keeps a failure readable.
        QCOMPARE(AttachmentProperties(hasThumbnail).toByteArray().toHex(' '), expected.toHex(' '));
        QCOMPARE(AttachmentProperties::fromByteArray(expected).hasThumbnail(), hasThumbnail);
    }

    // Unknown keys are passed over and the later of two equal keys wins, while a blob that cannot
    // be read completely gives false.
    void propertiesFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("hasThumbnail");
        QTest::newRow("empty blob") << QByteArray() << false;
        QTest::newRow("key 1 true") << boolEntry(1, true) << true;
        QTest::newRow("unknown keys only") << boolEntry(2, true) + boolEntry(0, true) << false;
        QTest::newRow("unknown key next to key 1") << boolEntry(1, true) + boolEntry(7, false) << true;
        QTest::newRow("later duplicate wins") << boolEntry(1, false) + boolEntry(1, true) << true;
        QTest::newRow("later duplicate wins, false") << boolEntry(1, true) + boolEntry(1, false) << false;
        // The key is the right one, but its value is an 8-bit integer, which must not be taken as
        // true.
        QTest::newRow("value of another tag") << int8Entry(1, 1) << false;
        QTest::newRow("garbage") << hex("ff 01") << false;
        // Cutting off the last byte leaves the entry's value incomplete.
        QTest::newRow("truncated entry") << boolEntry(1, true).chopped(1) << false;
        QTest::newRow("length beyond the end") << hex("04 0100 18 ffffff7f 01 01") << false;
        // The first entry alone would give true, as in the row "key 1 true". The unpaired item
        // after it makes the whole blob count as unreadable.
        QTest::newRow("odd number of items") << boolEntry(1, true) + hex("04 0200") << false;
    }

    void propertiesFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, hasThumbnail);
        // Created before the read so that it catches whatever the read logs. Even the damaged
        // blobs must be handled without a line.
        LogCapture capture;
        QCOMPARE(AttachmentProperties::fromByteArray(blob).hasThumbnail(), hasThumbnail);
        QCOMPARE(capture.lines(), QStringList());
    }

    void nullAttachment()
    {
        const Attachment a;
        QVERIFY(a.isNull());
        QCOMPARE(a.attachmentId(), 0);
        QCOMPARE(a.textMessageId(), 0);
        QCOMPARE(a.roomId(), 0);
        // Not Initial: a null attachment never passes for a new one.
        QVERIFY(a.attachmentState() == AttachmentState::UploadFromClientToServerInProgress);
        QVERIFY(a.fileName().isEmpty());
        QCOMPARE(a.fileSize(), 0);
        QVERIFY(a.fileChecksum().isEmpty());
        QVERIFY(!a.properties().hasThumbnail());
        QCOMPARE(a.createdUtcMillis(), 0);
        QCOMPARE(a.lastModifiedUtcMillis(), 0);
        QCOMPARE(a.toString(), QStringLiteral("Attachment[Null]"));
    }

    // Only the attachment, text message and room ids decide; a difference in any other field
    // listed here still counts as the same.
    void hasSameIds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("same");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("state") << "state" << true;
        QTest::newRow("file name") << "fileName" << true;
        QTest::newRow("file size") << "fileSize" << true;
        QTest::newRow("checksum") << "checksum" << true;
        QTest::newRow("properties") << "properties" << true;
        QTest::newRow("times") << "times" << true;
        QTest::newRow("attachment id") << "attachmentId" << false;
        QTest::newRow("text message id") << "textMessageId" << false;
        QTest::newRow("room id") << "roomId" << false;
        // The null attachment has zeros for its ids, against 11, 22 and 33 in the reference.
        QTest::newRow("null attachment") << "null" << false;
    }

    void hasSameIds()
    {
        QFETCH(QString, field);
        QFETCH(bool, same);
        // Asked in both directions, since the result must not depend on which attachment is the
        // receiver, even when that is the null one.
        QCOMPARE(base().hasSameIds(changed(field)), same);
        QCOMPARE(changed(field).hasSameIds(base()), same);
    }

    void setLastModifiedUtcMillis()
    {
        Attachment a = base();
        // The text shows all ten fields, so replacing the one time in the earlier text and
        // comparing proves that the setter left the others alone. The replacement relies on the
        // 200 from base(). The value -7 shows that a negative time is stored as given.
        const QString before = a.toString();
        a.setLastModifiedUtcMillis(-7);
        QCOMPARE(a.lastModifiedUtcMillis(), -7);
        QCOMPARE(a.toString(), QString(before).replace(QStringLiteral("m_lastModifiedUtcMillis=200"),
                                                       QStringLiteral("m_lastModifiedUtcMillis=-7")));
    }

    void debugText()
    {
        // The comma and space in the file name show that values appear without quotes or escapes.
        // The checksum starts with a zero byte, so its length has to be passed; otherwise the
        // literal would end there and give an empty array.
        const Attachment a(3, 4, 5, AttachmentState::ChecksumVerificationOnServerSideMismatch,
                           QStringLiteral("photo, 1.jpg"), 1024, QByteArray("\x00\xab", 2), AttachmentProperties(true),
                           1000, 2000);
        QCOMPARE(a.toString(), QStringLiteral("Attachment[m_attachmentId=3, m_textMessageId=4, m_roomId=5, "
                                              "m_attachmentState.name()=ChecksumVerificationOnServerSideMismatch, "
                                              "m_fileName=photo, 1.jpg, m_fileSize=1024, "
                                              "QString(m_fileChecksum.toHex())=00ab, "
                                              "m_properties=AttachmentProperties[m_hasThumbnail=true], "
                                              "m_createdUtcMillis=1000, m_lastModifiedUtcMillis=2000]"));
        QCOMPARE(AttachmentProperties().toString(), QStringLiteral("AttachmentProperties[m_hasThumbnail=false]"));
    }

    void tasks()
    {
        const AttachmentUploadTask nullUpload;
        QVERIFY(nullUpload.isNull());
        QCOMPARE(nullUpload.attachmentId(), 0);
        QVERIFY(nullUpload.filePathName().isEmpty());
        // A null task reports the Active state, so the state alone does not tell it from a real
        // task; isNull does.
        QVERIFY(nullUpload.state() == AttachmentUploadTaskState::Active);
        QCOMPARE(nullUpload.toString(), QStringLiteral("AttachmentUploadTask[Null]"));

        const AttachmentDownloadTask nullDownload;
        QVERIFY(nullDownload.isNull());
        QVERIFY(nullDownload.state() == AttachmentDownloadTaskState::Active);
        QCOMPARE(nullDownload.toString(), QStringLiteral("AttachmentDownloadTask[Null]"));

        // The space in the path must survive unchanged, both in the accessor and in the text.
        const AttachmentUploadTask upload(8, QStringLiteral("/tmp/up load.bin"), AttachmentUploadTaskState::Paused);
        QVERIFY(!upload.isNull());
        QCOMPARE(upload.attachmentId(), 8);
        QCOMPARE(upload.filePathName(), QStringLiteral("/tmp/up load.bin"));
        QCOMPARE(upload.toString(),
                 QStringLiteral("AttachmentUploadTask[m_attachmentId=8, m_filePathName=/tmp/up load.bin, "
                                "m_state.name()=Paused]"));
        // A relative path is kept as given, and the state is printed by its name.
        const AttachmentDownloadTask download(9, QStringLiteral("d.bin"), AttachmentDownloadTaskState::Completed);
        QVERIFY(download.state() == AttachmentDownloadTaskState::Completed);
        QCOMPARE(download.toString(), QStringLiteral("AttachmentDownloadTask[m_attachmentId=9, m_filePathName=d.bin, "
                                                     "m_state.name()=Completed]"));
    }
};

QTEST_GUILESS_MAIN(AttachmentTest)
#include "AttachmentTest.moc"
