#include "AttachmentStorageFixture.h"
#include "FileHashCalculator.h"
#include "LogCapture.h"
#include "RoomEngine.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TestApplication.h"
#include "TimeRange.h"
#include "UserEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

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

// The file whose write-back failed: its next flush, through any descriptor,
// reports it, as the system does, and later flushes do not.
std::atomic<ino_t> attachmentWriteBackErrorInode{0};

bool attachmentWriteBackErrorTaken(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || info.st_ino == 0)
        return false;
    ino_t inode = info.st_ino;
    return attachmentWriteBackErrorInode.compare_exchange_strong(inode, 0);
}

using AttachmentFlushFunction = int (*)(int);
using AttachmentRenameFunction = int (*)(const char *, const char *);

// While on, each flush and rename of this program, in order, by path.
std::atomic<bool> attachmentFlushRecording{false};
std::mutex attachmentFlushLogMutex;
QStringList attachmentFlushLog;

void recordAttachmentFlush(const QString &entry)
{
    if (!attachmentFlushRecording)
        return;
    const std::lock_guard lock(attachmentFlushLogMutex);
    attachmentFlushLog.append(entry);
}

QString attachmentFlushPathOf(int fd)
{
    char path[4096];
    const ssize_t length = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), path, sizeof path);
    return length > 0 ? QFile::decodeName(QByteArray(path, length)) : QString();
}

} // namespace

extern "C" int fdatasync(int fd)
{
    static const auto next = reinterpret_cast<AttachmentFlushFunction>(::dlsym(RTLD_NEXT, "fdatasync"));
    recordAttachmentFlush(QStringLiteral("fdatasync ") + attachmentFlushPathOf(fd));
    if (attachmentWriteBackErrorTaken(fd)) {
        errno = EIO;
        return -1;
    }
    return attachmentFlushAllowed() ? next(fd) : -1;
}

extern "C" int fsync(int fd)
{
    static const auto next = reinterpret_cast<AttachmentFlushFunction>(::dlsym(RTLD_NEXT, "fsync"));
    recordAttachmentFlush(QStringLiteral("fsync ") + attachmentFlushPathOf(fd));
    return attachmentFlushAllowed() ? next(fd) : -1;
}

extern "C" int rename(const char *from, const char *to)
{
    static const auto next = reinterpret_cast<AttachmentRenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    recordAttachmentFlush(QStringLiteral("rename ") + QFile::decodeName(from) + QStringLiteral(" to ")
                          + QFile::decodeName(to));
    return next(from, to);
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

    // A write-back error met while a long upload was still coming fails
    // its verification: the system reports it to one flush only, which
    // must be the one the verification waits for.
    void writeBackErrorDuringUploadFailsIt()
    {
        AttachmentStorageFixture f;
        const auto clearError = qScopeGuard([] { attachmentWriteBackErrorInode = 0; });
        constexpr int ChunkLength = 8 * 1024 * 1024;
        const QByteArray content = QByteArray(2 * ChunkLength, 'x') + "end";
        f.addAttachment(1, content.size(), content);
        f.append(1, 1, 0, content.left(ChunkLength));
        QTRY_COMPARE(f.outcomes.size(), 1);
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(f.storage->filePath(1)).constData(), &info), 0);
        attachmentWriteBackErrorInode = info.st_ino;
        // A whole flush interval is written, which flushes on the pool.
        f.append(2, 1, ChunkLength, content.mid(ChunkLength, ChunkLength));
        QTRY_COMPARE(f.outcomes.size(), 2);
        QThreadPool::globalInstance()->waitForDone();
        f.append(3, 1, 2 * ChunkLength, "end");
        QTRY_COMPARE(f.outcomeTexts(), QStringList({"1:NoError", "2:NoError", "3:NoError"}));
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideFailed);
    }

    // A moved file's bytes are on disk before it takes the attachment's
    // name, and that name is on disk (its folders flushed) before the move
    // reports success.
    void moveFlushesBytesBeforeTheNameAndTheNameAfter()
    {
        AttachmentStorageFixture f;
        const QString incoming = f.storage->incomingFolderPath();
        QVERIFY(QDir().mkpath(incoming));
        const QString source = incoming + QStringLiteral("/part-moved");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
        file.close();
        const QString target = f.storage->filePath(1);
        {
            const std::lock_guard lock(attachmentFlushLogMutex);
            attachmentFlushLog.clear();
        }
        attachmentFlushRecording = true;
        const bool isMoved = AttachmentFileStorage::moveFileAt(source, target);
        attachmentFlushRecording = false;
        QVERIFY(isMoved);
        QDir folder = QFileInfo(target).absoluteDir();
        QStringList expected{"fdatasync " + source, "rename " + source + " to " + target, "fdatasync " + target};
        for (int level = 0; level < 4; ++level) {
            expected.append("fsync " + folder.absolutePath());
            folder.cdUp();
        }
        // The database's own flushes may come meanwhile, from its thread.
        const std::lock_guard lock(attachmentFlushLogMutex);
        QCOMPARE(attachmentFlushLog.filter(f.folder.path()), expected);
    }

    // A deleted attachment's file and thumbnail go only once the change
    // that deleted the record is on disk; when that change is lost they
    // stay, for the record that a restart may bring back.
    void deletedFilesGoOnceTheDeletionIsStored_data()
    {
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<bool>("isStored");
        for (const char *deletion : {"attachment", "room", "user", "history"}) {
            QTest::addRow("%s deleted, stored", deletion) << QString::fromLatin1(deletion) << true;
            QTest::addRow("%s deleted, lost", deletion) << QString::fromLatin1(deletion) << false;
        }
    }
    void deletedFilesGoOnceTheDeletionIsStored()
    {
        QFETCH(QString, deletion);
        QFETCH(bool, isStored);
        AttachmentStorageFixture f;
        const auto passFlushes = qScopeGuard([] { attachmentFlushMode = AttachmentFlushMode::Pass; });
        f.addAttachment(1, 3, "abc");
        const QStringList paths{f.storage->filePath(1), f.impl()->thumbnailFilePath(1)};
        QVERIFY(f.storage->writeFile(1, "abc"));
        QVERIFY(f.storage->writeThumbnail(1, "png"));
        Engine *engine = f.data.engine;
        // What waits in the outbox asks for the flush's report, which
        // otherwise comes only with the next turn that writes.
        bool isWrittenStored = false;
        f.server->tcpConnectionPool()->outbox()->afterStored([&isWrittenStored](bool) { isWrittenStored = true; });
        QTRY_VERIFY(isWrittenStored);
        LogCapture log;
        const int heldBefore = attachmentFlushesHeld;
        attachmentFlushMode = AttachmentFlushMode::Hold;
        if (deletion == QLatin1String("attachment"))
            f.attachments()->deleteAttachmentByAttachmentId(1);
        else if (deletion == QLatin1String("room"))
            engine->roomEngine()->deleteRoomByRoomId(AttachmentStorageFixture::RoomId);
        else if (deletion == QLatin1String("user"))
            engine->userEngine()->deleteUserByUserId(1);
        else
            engine->roomEngine()->clearChatHistory(AttachmentStorageFixture::RoomId, TimeRange(0, 2000));
        QVERIFY(f.attachments()->findAttachmentByAttachmentId(1).isNull());
        QTRY_VERIFY(attachmentFlushesHeld > heldBefore);
        QTest::qWait(100);
        for (const QString &path : paths)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        attachmentFlushMode = isStored ? AttachmentFlushMode::Pass : AttachmentFlushMode::Fail;
        if (isStored) {
            for (const QString &path : paths)
                QTRY_VERIFY2(!QFile::exists(path), qPrintable(path));
        } else {
            QTRY_COMPARE(log.lines().filter(QStringLiteral("Kept the files of 1 deleted attachments")).size(), 1);
            for (const QString &path : paths)
                QVERIFY2(QFile::exists(path), qPrintable(path));
        }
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
        QTest::newRow("move") << "move";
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
            if (way == QLatin1String("import")) {
                QVERIFY(!AttachmentFileStorage::importFileAt(source, f.storage->filePath(1)));
            } else {
                QVERIFY(!AttachmentFileStorage::moveFileAt(source, f.storage->filePath(1)));
                QVERIFY(!QFile::exists(source));
            }
            QVERIFY(!QFile::exists(f.storage->filePath(1)));
        }
    }
};

CORVAN_TEST_APPLICATION_MAIN(AttachmentFlushTest)
#include "AttachmentFlushTest.moc"
