#include "AttachmentStorageFixture.h"
#include "FileHashCalculator.h"
#include "LogCapture.h"
#include "TestApplication.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

// Every flush to disk of this test program, SQLite's and Qt's included,
// passes through here: it goes on, waits while held, or fails with EIO.
enum class AttachmentFlushMode { Pass, Hold, Fail };
std::atomic<AttachmentFlushMode> attachmentFlushMode{AttachmentFlushMode::Pass};
std::atomic<int> attachmentFlushesHeld{0};

bool attachmentFlushAllowed()
{
    bool isCounted = false;
    while (attachmentFlushMode == AttachmentFlushMode::Hold) {
        if (!isCounted)
            ++attachmentFlushesHeld;
        isCounted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (attachmentFlushMode == AttachmentFlushMode::Fail) {
        errno = EIO;
        return false;
    }
    return true;
}

using AttachmentFlushFunction = int (*)(int);

} // namespace

extern "C" int fdatasync(int fd)
{
    static const auto next = reinterpret_cast<AttachmentFlushFunction>(::dlsym(RTLD_NEXT, "fdatasync"));
    return attachmentFlushAllowed() ? next(fd) : -1;
}

extern "C" int fsync(int fd)
{
    static const auto next = reinterpret_cast<AttachmentFlushFunction>(::dlsym(RTLD_NEXT, "fsync"));
    return attachmentFlushAllowed() ? next(fd) : -1;
}

// A file is reported stored or verified only once its bytes are flushed to
// disk; a flush that fails is never reported as success.
class AttachmentFlushTest : public QObject
{
    Q_OBJECT

private slots:
    // The finished upload stays in verification while its file's flush is
    // held, and is ready once the flush is done.
    void uploadIsReadyOnlyOnceFlushed()
    {
        AttachmentStorageFixture f;
        // Before the fixture goes, whose storage waits for its last flush.
        const auto passFlushes = qScopeGuard([] { attachmentFlushMode = AttachmentFlushMode::Pass; });
        f.addAttachment(1, 3, "abc");
        // The fixture's own writes are on disk first.
        QTest::qWait(100);
        const int heldBefore = attachmentFlushesHeld;
        attachmentFlushMode = AttachmentFlushMode::Hold;
        f.append(5, 1, 0, "abc");
        QTRY_VERIFY(attachmentFlushesHeld > heldBefore);
        QTRY_VERIFY(f.storage->findChildren<FileHashCalculator *>().isEmpty());
        QTest::qWait(200);
        QCOMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideInProgress);
        attachmentFlushMode = AttachmentFlushMode::Pass;
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ReadyForDownloadFromServerToClient);
    }

    // With the disk failing, each way a file comes is refused: the upload
    // fails its verification, a thumbnail or a whole file is not written,
    // an import leaves nothing at its target.
    void failedFlushIsNoSuccess_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("upload") << "upload";
        QTest::newRow("thumbnail") << "thumbnail";
        QTest::newRow("whole file") << "whole file";
        QTest::newRow("import") << "import";
    }
    void failedFlushIsNoSuccess()
    {
        QFETCH(QString, way);
        AttachmentStorageFixture f;
        const auto passFlushes = qScopeGuard([] { attachmentFlushMode = AttachmentFlushMode::Pass; });
        f.addAttachment(1, 3, "abc");
        QTest::qWait(100);
        LogCapture log;
        attachmentFlushMode = AttachmentFlushMode::Fail;
        if (way == QLatin1String("upload")) {
            f.append(5, 1, 0, "abc");
            QTRY_COMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideFailed);
        } else if (way == QLatin1String("thumbnail")) {
            QVERIFY(!f.storage->writeThumbnail(1, "png"));
        } else if (way == QLatin1String("whole file")) {
            QVERIFY(!f.storage->writeFile(1, "abc"));
        } else {
            const QString source = f.folder.filePath(QStringLiteral("source.bin"));
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
            file.close();
            QVERIFY(!AttachmentFileStorage::importFileAt(source, f.storage->filePath(1)));
            QVERIFY(!QFile::exists(f.storage->filePath(1)));
        }
    }
};

CORVAN_TEST_APPLICATION_MAIN(AttachmentFlushTest)
#include "AttachmentFlushTest.moc"
