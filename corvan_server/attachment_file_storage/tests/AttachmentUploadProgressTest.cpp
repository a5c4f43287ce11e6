#include "AttachmentChecksumCalculator.h"
#include "AttachmentStorageFixture.h"
#include "AttachmentUploadProgressEventSender.h"
#include "FileHashCalculator.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "TestApplication.h"

#include <QTest>

using attachment_file_storage_impl::AttachmentChecksumCalculator;
using attachment_file_storage_impl::AttachmentUploadProgressEventSender;

// Upload progress to the room, throttled by 500 ms marks, and the
// verification of finished files.
class AttachmentUploadProgressTest : public QObject
{
    Q_OBJECT

private slots:
    // A written chunk every 100 ms sends at 0, 700 and 1400 ms: the chunk
    // at 600 ms finds the mark of 0 ms and clears it. The completing chunk
    // always sends, 1 ms after the last one too, and clears its mark.
    void progressIsThrottledByMarks()
    {
        AttachmentStorageFixture f;
        f.addAttachment(1, 2000);
        auto member = f.connectUser(2);
        f.freezeClock();
        AttachmentUploadProgressEventSender *sender = AttachmentUploadProgressEventSender::instance(f.server.get());
        QCOMPARE(sender->parent(), f.server.get());
        for (qint64 bytes = 100; bytes <= 1500; bytes += 100) {
            sender->onAttachmentChunkAppended(1, bytes);
            f.advanceClock(100);
        }
        f.advanceClock(-99);
        sender->onAttachmentChunkAppended(1, 2000);
        QCOMPARE(AttachmentStorageFixture::progressEvents(*member, 4),
                 QStringList({"1:100", "1:800", "1:1500", "1:2000"}));
        // The next upload of the attachment starts without a mark.
        sender->onAttachmentChunkAppended(1, 10);
        QCOMPARE(AttachmentStorageFixture::progressEvents(*member, 1), QStringList{"1:10"});
    }

    // The system time set back or forward during an upload changes nothing:
    // the marks go by the time that passed.
    void progressIgnoresASetSystemTime_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("back an hour") << qint64(-3600000);
        QTest::newRow("forward an hour") << qint64(3600000);
    }
    void progressIgnoresASetSystemTime()
    {
        QFETCH(qint64, step);
        // Before the fixture, whose end restores the real clocks.
        const qint64 frozenAt = QDateTime::currentMSecsSinceEpoch();
        qint64 elapsed = 0;
        qint64 wallStep = 0;
        AttachmentStorageFixture f;
        f.addAttachment(1, 2000);
        auto member = f.connectUser(2);
        GreenTimer::setThreadClock([&] { return frozenAt + elapsed + wallStep; }, [&] { return frozenAt + elapsed; });
        AttachmentUploadProgressEventSender *sender = AttachmentUploadProgressEventSender::instance(f.server.get());
        for (qint64 bytes = 100; bytes <= 1500; bytes += 100) {
            sender->onAttachmentChunkAppended(1, bytes);
            elapsed += 100;
            if (bytes == 300)
                wallStep = step;
        }
        QCOMPARE(AttachmentStorageFixture::progressEvents(*member, 3), QStringList({"1:100", "1:800", "1:1500"}));
    }

    void progressBeyondTheFileSizeIsRefused()
    {
        AttachmentStorageFixture f;
        f.addAttachment(1, 10);
        auto member = f.connectUser(2);
        LogCapture log;
        AttachmentUploadProgressEventSender::instance(f.server.get())->onAttachmentChunkAppended(1, 11);
        AttachmentUploadProgressEventSender::instance(f.server.get())->onAttachmentChunkAppended(2, 1);
        QCOMPARE(log.lines(), QStringList({"critical attachment.fileSize() < numberOfUploadedBytes",
                                           "critical Attachment not found by attachmentId=2."}));
        QCOMPARE(AttachmentStorageFixture::progressEvents(*member, 0), QStringList());
    }

    // Upload progress goes to the room of the attachment's message, hashing
    // progress to the attachment's own room; a one-chunk upload sends one
    // upload event, the uploader's own connections included.
    void progressReachesTheRightRooms()
    {
        AttachmentStorageFixture f;
        f.addAttachment(1, 3, "abc", 11);
        auto uploader = f.connectUser(1);
        auto member = f.connectUser(2);
        auto other = f.connectUser(3);
        f.append(5, 1, 0, "abc");
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(AttachmentStorageFixture::progressEvents(*uploader, 1), QStringList{"1:3"});
        QCOMPARE(AttachmentStorageFixture::progressEvents(*member, 1), QStringList{"1:3"});
        QCOMPARE(AttachmentStorageFixture::progressEvents(*other, 0), QStringList());

        AttachmentChecksumCalculator calculator(1, f.server.get());
        calculator.onFileHashCalculatorProgress(2, 3);
        QCOMPARE(AttachmentStorageFixture::progressEvents(*other, 1), QStringList{"1:2"});
        QCOMPARE(AttachmentStorageFixture::progressEvents(*member, 0), QStringList());
    }

    // A file that cannot be hashed fails the verification.
    void unreadableFileFailsTheVerification()
    {
        AttachmentStorageFixture f;
        f.addAttachment(1, 3, "abc");
        f.attachments()->updateAttachmentState(1, AttachmentState::ChecksumVerificationOnServerSideInProgress);
        (new AttachmentChecksumCalculator(1, f.server.get()))->start();
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideFailed);
        QTRY_VERIFY(f.storage->findChildren<FileHashCalculator *>().isEmpty());
    }

    void deletedWhileHashed_data()
    {
        QTest::addColumn<bool>("isResent");
        QTest::newRow("file read to be hashed") << true;
        QTest::newRow("hashed as it was written") << false;
    }
    // Deleting the attachment while its file is hashed, or before its hash
    // is compared, ends the verification without a word.
    void deletedWhileHashed()
    {
        QFETCH(bool, isResent);
        AttachmentStorageFixture f;
        f.addAttachment(1, 3, "abc");
        // Sent again from its second byte on: the file is read to be hashed.
        if (isResent) {
            f.append(5, 1, 0, "aX");
            f.append(6, 1, 1, "bc");
        } else {
            f.append(5, 1, 0, "abc");
        }
        QCOMPARE(f.storage->findChildren<FileHashCalculator *>().size(), isResent ? 1 : 0);
        LogCapture log;
        f.attachments()->deleteAttachmentByAttachmentId(1);
        QTRY_VERIFY(f.storage->findChildren<FileHashCalculator *>().isEmpty());
        QTest::qWait(100);
        QCOMPARE(log.lines().filter(QStringLiteral("critical")), QStringList());
        QVERIFY(f.attachments()->findAttachmentByAttachmentId(1).isNull());
    }
};

CORVAN_TEST_APPLICATION_MAIN(AttachmentUploadProgressTest)
#include "AttachmentUploadProgressTest.moc"
