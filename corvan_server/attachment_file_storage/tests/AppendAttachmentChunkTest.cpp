#include "AppendAttachmentChunkRoutineQueue.h"
#include "AttachmentFilePool.h"
#include "AttachmentStorageFixture.h"
#include "FileHashCalculator.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ProcessProbe.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TestApplication.h"
#include "TestFiles.h"
#include "ThreadPoolBlocker.h"
#include "client_server_protocol/AttachmentChunkResponse.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

constexpr qint64 AppendAttachmentChunkLimit = 2097152;

} // namespace

// Chunks appended through the storage's queue, chunk reads, and the pool
// that keeps the files open.
class AppendAttachmentChunkTest : public QObject
{
    Q_OBJECT

private slots:
    // One chunk against what the file holds: written, cut, or refused.
    void writeChecks_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QByteArray>("after");
        const QByteArray none("<no file>");
        QTest::newRow("first chunk makes the file") << none << qint64(10) << qint64(0) << QByteArray("abc") << "NoError"
                                                     << QByteArray("abc");
        QTest::newRow("appended at the end") << QByteArray("abc") << qint64(10) << qint64(3) << QByteArray("de")
                                             << "NoError" << QByteArray("abcde");
        QTest::newRow("earlier offset replaces the tail")
            << QByteArray("abcdef") << qint64(10) << qint64(2) << QByteArray("XY") << "NoError" << QByteArray("abXY");
        QTest::newRow("beyond the end") << QByteArray("abc") << qint64(10) << qint64(5) << QByteArray("x")
                                        << "WrongChunkOffsetError" << QByteArray("abc");
        QTest::newRow("beyond the end of no file makes it empty")
            << none << qint64(10) << qint64(1) << QByteArray("x") << "WrongChunkOffsetError" << QByteArray();
        QTest::newRow("negative offset") << QByteArray("abc") << qint64(10) << qint64(-1) << QByteArray("x")
                                         << "WrongChunkOffsetError" << QByteArray("abc");
        QTest::newRow("ends exactly at the size") << QByteArray("abc") << qint64(5) << qint64(3) << QByteArray("de")
                                                  << "NoError" << QByteArray("abcde");
        QTest::newRow("past the size") << QByteArray("abc") << qint64(5) << qint64(3) << QByteArray("def")
                                       << "ChunkDataTooLongError" << QByteArray("abc");
        QTest::newRow("past the size after a cut stays cut")
            << QByteArray("abcdef") << qint64(6) << qint64(2) << QByteArray("UVWXYZ") << "ChunkDataTooLongError"
            << QByteArray("ab");
    }
    void writeChecks()
    {
        QFETCH(QByteArray, before);
        QFETCH(qint64, fileSize);
        QFETCH(qint64, offset);
        QFETCH(QByteArray, chunk);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, after);
        AttachmentStorageFixture f;
        f.addAttachment(1, fileSize);
        if (before != "<no file>")
            QVERIFY(f.storage->writeFile(1, before));
        f.append(5, 1, offset, chunk);
        QCOMPARE(f.outcomeTexts(), QStringList{"5:" + outcome});
        QCOMPARE(f.fileContent(1), after);
        // Only a complete file moves on to its verification.
        QCOMPARE(f.stateOf(1) == AttachmentState::UploadFromClientToServerInProgress, after.size() < fileSize);
    }

    void missingAttachmentWritesNothing()
    {
        AttachmentStorageFixture f;
        f.append(5, 1, 0, "abc");
        QCOMPARE(f.outcomeTexts(), QStringList{"5:AttachmentNotFoundByAttachmentIdError"});
        QVERIFY(!QFileInfo::exists(f.attachmentsDir));
    }

    // The outcome of the last chunk leaves once verification has started;
    // the verification ends in a state that tells whether the bytes match.
    // Chunks sent in order were hashed as they came; after a chunk sent
    // again from an earlier offset the file itself is read.
    void completingChunkVerifiesTheFile_data()
    {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<bool>("isResent");
        QTest::addColumn<AttachmentState>("state");
        QTest::newRow("match") << QByteArray("abcdef") << false
                               << AttachmentState(AttachmentState::ReadyForDownloadFromServerToClient);
        QTest::newRow("mismatch") << QByteArray("abcdeX") << false
                                  << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideMismatch);
        QTest::newRow("match, a chunk sent again") << QByteArray("abcdef") << true
                                                   << AttachmentState(AttachmentState::ReadyForDownloadFromServerToClient);
        QTest::newRow("mismatch, a chunk sent again")
            << QByteArray("abcdeX") << true << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideMismatch);
    }
    void completingChunkVerifiesTheFile()
    {
        QFETCH(QByteArray, declared);
        QFETCH(bool, isResent);
        QFETCH(AttachmentState, state);
        AttachmentStorageFixture f;
        f.addAttachment(1, 6, declared);
        QList<AttachmentState> statesAtOutcome;
        QObject::connect(f.storage, &AttachmentFileStorage::appendAttachmentChunkDone, f.storage,
                         [&f, &statesAtOutcome] { statesAtOutcome.append(f.stateOf(1)); });
        f.append(5, 1, 0, isResent ? "abX" : "abc");
        if (isResent)
            f.append(5, 1, 2, "c");
        f.append(6, 1, 3, "def");
        QCOMPARE(f.storage->findChildren<FileHashCalculator *>().size(), isResent ? 1 : 0);
        QCOMPARE(f.outcomeTexts().last(), "6:NoError");
        QCOMPARE(statesAtOutcome.first(), AttachmentState::UploadFromClientToServerInProgress);
        QCOMPARE(statesAtOutcome.last(), AttachmentState::ChecksumVerificationOnServerSideInProgress);
        LogCapture log;
        QTRY_COMPARE(f.stateOf(1), state);
        QCOMPARE(f.fileContent(1), QByteArray("abcdef"));
        const QString mismatchLine =
            "critical ChecksumVerificationOnServerSideMismatch : file1.bin : " + f.storage->filePath(1);
        QCOMPARE(log.lines().contains(mismatchLine),
                 state == AttachmentState::ChecksumVerificationOnServerSideMismatch);
    }

    // A state a client sets while the finished file is verified stays: an
    // upload started again, or given up, is not overwritten by the outcome
    // for the file as it was. The pool is held so that the verification
    // is under way, hashing the file or flushing it, when the state changes.
    void stateSetDuringVerificationStays_data()
    {
        QTest::addColumn<bool>("isHashed");
        QTest::addColumn<AttachmentState>("state");
        const AttachmentState again = AttachmentState::UploadFromClientToServerInProgress;
        const AttachmentState givenUp = AttachmentState::UploadFromClientToServerFailed;
        QTest::newRow("flushing, upload started again") << false << again;
        QTest::newRow("hashing, upload started again") << true << again;
        QTest::newRow("flushing, upload given up") << false << givenUp;
        QTest::newRow("hashing, upload given up") << true << givenUp;
    }
    void stateSetDuringVerificationStays()
    {
        QFETCH(bool, isHashed);
        QFETCH(AttachmentState, state);
        AttachmentStorageFixture f;
        f.addAttachment(1, 4, "abcd");
        auto pool = std::make_unique<ThreadPoolBlocker>();
        // A chunk sent again from an earlier offset leaves the hash to the file.
        f.append(5, 1, 0, isHashed ? "abX" : "abcd");
        if (isHashed)
            f.append(6, 1, 2, "cd");
        QCOMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideInProgress);
        QCOMPARE(f.storage->findChildren<FileHashCalculator *>().size(), isHashed ? 1 : 0);
        // The known hash is compared on the next turn, and the flush queued.
        QTest::qWait(50);
        f.attachments()->updateAttachmentState(1, state);
        const bool isUploadedAgain = state == AttachmentState::UploadFromClientToServerInProgress;
        if (isUploadedAgain)
            f.append(7, 1, 0, "a");
        pool.reset();
        // The hash, then the flush it leads to, each back on the main thread.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
            QTest::qWait(100);
        }
        QCOMPARE(f.stateOf(1), state);
        if (!isUploadedAgain)
            return;
        QCOMPARE(f.fileContent(1), QByteArray("a"));
        f.append(8, 1, 1, "bcd");
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(f.fileContent(1), QByteArray("abcd"));
    }

    // An outcome whose turn the full disk rolls back leaves the attachment
    // in verification, with no verification under way: once a write is
    // stored again, the file is verified again, as after a stop.
    void verificationLostWithItsTurnIsDoneAgain()
    {
        AttachmentStorageFixture f;
        f.addAttachment(1, 6, "abcdef");
        QSignalSpy ended(f.data.storage, &Storage::writeTransactionEnded);
        auto pool = std::make_unique<ThreadPoolBlocker>();
        f.append(5, 1, 0, "abcdef");
        QCOMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideInProgress);
        // The state committed; the file's flush waits for the pool.
        QVERIFY(ended.wait());
        QVERIFY(ended.last().first().toBool());
        {
            FileSizeLimit full(4096);
            pool.reset();
            QVERIFY(ended.wait(10000));
            QVERIFY(!ended.last().first().toBool());
        }
        QTest::qWait(100);
        QCOMPARE(f.stateOf(1), AttachmentState::ChecksumVerificationOnServerSideInProgress);

        // A write stored again, whose answer waits for it, tells that the
        // disk has room.
        f.addAttachment(2, 6);
        bool isStored = false;
        f.server->tcpConnectionPool()->outbox()->afterStored([&isStored](bool stored) { isStored = stored; });
        QTRY_VERIFY(isStored);
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(f.stateOf(2), AttachmentState::UploadFromClientToServerInProgress);
    }

    // A stop during a verification leaves the attachment in it; the next
    // start verifies the file as it stands. Other states are left alone.
    void verificationCutByAStopIsDoneAtTheNextStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<AttachmentState>("before");
        QTest::addColumn<AttachmentState>("after");
        const AttachmentState verifying = AttachmentState::ChecksumVerificationOnServerSideInProgress;
        QTest::newRow("file as declared")
            << QByteArray("abcdef") << verifying << AttachmentState(AttachmentState::ReadyForDownloadFromServerToClient);
        QTest::newRow("other file") << QByteArray("abcdeX") << verifying
                                    << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideMismatch);
        QTest::newRow("no file") << QByteArray() << verifying
                                 << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideFailed);
        const AttachmentState uploading = AttachmentState::UploadFromClientToServerInProgress;
        QTest::newRow("upload under way") << QByteArray("abcdef") << uploading << uploading;
    }
    void verificationCutByAStopIsDoneAtTheNextStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(AttachmentState, before);
        QFETCH(AttachmentState, after);
        AttachmentStorageFixture f;
        f.addAttachment(1, 6, "abcdef");
        f.attachments()->updateAttachmentState(1, before);
        if (!content.isEmpty())
            QVERIFY(f.storage->writeFile(1, content));
        // The next start: a new server on the same database and folder.
        f.server = std::make_unique<CorvanServer>(f.server->settings(), f.data.engine, nullptr);
        f.storage = AttachmentFileStorage::instance(f.server.get());
        QTRY_COMPARE(f.stateOf(1), after);
        QTest::qWait(100);
        QCOMPARE(f.stateOf(1), after);
        QCOMPARE(f.fileContent(1), content.isEmpty() ? QByteArray("<no file>") : content);
    }

    void readChunk_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint32>("length");
        QTest::addColumn<bool>("isRead");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("inside") << qint64(2) << 4 << true << QByteArray("2345");
        QTest::newRow("across the end") << qint64(8) << 100 << true << QByteArray("89");
        QTest::newRow("at the end") << qint64(10) << 5 << true << QByteArray();
        QTest::newRow("past the end") << qint64(20) << 5 << true << QByteArray();
        QTest::newRow("huge length takes what is there") << qint64(0) << std::numeric_limits<qint32>::max() << true
                                                         << QByteArray("0123456789");
        QTest::newRow("negative length") << qint64(0) << -1 << false << QByteArray();
        QTest::newRow("negative offset") << qint64(-1) << 4 << false << QByteArray();
    }
    void readChunk()
    {
        QFETCH(qint64, offset);
        QFETCH(qint32, length);
        QFETCH(bool, isRead);
        QFETCH(QByteArray, data);
        AttachmentStorageFixture f;
        QVERIFY(f.storage->writeFile(1, "0123456789"));
        const auto response = f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(1, offset, length));
        QCOMPARE(response.requestId(), 7);
        QCOMPARE(response.attachmentId(), qint64(1));
        QCOMPARE(response.offset(), offset);
        QCOMPARE(response.data(), data);
        QCOMPARE(response.error().errorText(), isRead ? QString() : QStringLiteral("Cannot read attachment chunk"));
    }

    void readOfAMissingFileFails()
    {
        AttachmentStorageFixture f;
        const auto response = f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(1, 0, 5));
        QCOMPARE(response.error().errorText(), QStringLiteral("Cannot read attachment chunk"));
        QVERIFY(response.data().isEmpty());
    }

    // A read opens the file read-only; the upload goes on through it.
    void readDuringAnUploadKeepsItGoing()
    {
        AttachmentStorageFixture f;
        f.addAttachment(1, 6);
        f.append(5, 1, 0, "abc");
        QCOMPARE(f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(1, 0, 10)).data(),
                 QByteArray("abc"));
        QVERIFY(f.storage->writeFile(2, "xyz"));
        f.addAttachment(2, 6);
        QCOMPARE(f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(2, 0, 10)).data(),
                 QByteArray("xyz"));
        f.append(6, 2, 3, "uvw");
        f.append(7, 1, 3, "def");
        QCOMPARE(f.outcomeTexts(), QStringList({"5:NoError", "6:NoError", "7:NoError"}));
        QCOMPARE(f.fileContent(2), QByteArray("xyzuvw"));
        QCOMPARE(f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(1, 0, 10)).data(),
                 QByteArray("abcdef"));
    }

    // 5000 ms after its last use a file is closed; the next chunk opens it
    // again and goes on at its size.
    void idleFilesAreClosed()
    {
        AttachmentStorageFixture f;
        f.freezeClock();
        f.addAttachment(1, 6);
        f.append(5, 1, 0, "ab");
        f.advanceClock(4000);
        QCOMPARE(f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(1, 0, 10)).data(),
                 QByteArray("ab"));
        f.advanceClock(4900);
        QTest::qWait(150);
        QVERIFY(f.impl()->filePool()->contains(1));
        f.advanceClock(200);
        QTRY_VERIFY(!f.impl()->filePool()->contains(1));
        f.append(6, 1, 2, "cd");
        QVERIFY(f.impl()->filePool()->contains(1));
        QCOMPARE(f.outcomeTexts(), QStringList({"5:NoError", "6:NoError"}));
        QCOMPARE(f.fileContent(1), QByteArray("abcd"));
    }

    // A client that reads one chunk of each of many attachments within the
    // idle time holds no more than the pool's bound of descriptors: the file
    // used least recently closes first. An upload whose file was closed so
    // goes on, and is still verified.
    void openFilesAreBounded()
    {
        AttachmentStorageFixture f;
        constexpr qint64 ReadCount = attachment_file_storage_impl::AttachmentFilePool::MaxOpenFiles + 100;
        constexpr qint64 UploadId = ReadCount + 1;
        for (qint64 id = 1; id <= ReadCount; ++id) {
            const QString path = f.storage->filePath(id);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(writeTestFile(path, QByteArray::number(id)));
        }
        f.addAttachment(UploadId, 6, "abcdef");
        f.append(5, UploadId, 0, "abc");
        // The pool's files only: the process's other threads may open
        // descriptors of their own meanwhile.
        const qint64 pid = QCoreApplication::applicationPid();
        const QString attachmentsDir = f.storage->filePath(1).section(QLatin1Char('/'), 0, -4);
        const qsizetype before = process_probe::openDescriptors(pid, attachmentsDir);
        for (qint64 id = 1; id <= ReadCount; ++id) {
            QCOMPARE(f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(id, 0, 10)).data(),
                     QByteArray::number(id));
        }
        const qsizetype opened = process_probe::openDescriptors(pid, attachmentsDir) - before;
        QVERIFY2(opened <= attachment_file_storage_impl::AttachmentFilePool::MaxOpenFiles, qPrintable(QString::number(opened)));
        QVERIFY(!f.impl()->filePool()->contains(UploadId));
        QVERIFY(!f.impl()->filePool()->contains(1));
        QVERIFY(f.impl()->filePool()->contains(ReadCount));
        QCOMPARE(f.storage->readAttachmentChunk(AttachmentStorageFixture::readRequest(1, 0, 10)).data(),
                 QByteArray("1"));

        f.append(6, UploadId, 3, "def");
        QCOMPARE(f.outcomeTexts(), QStringList({"5:NoError", "6:NoError"}));
        QTRY_COMPARE(f.stateOf(UploadId), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(f.fileContent(UploadId), QByteArray("abcdef"));
    }

    // The head of attachment 1 waits for the rest of a cut-short write;
    // later chunks of it wait behind, in order, while other attachments go on.
    // Each finds the attachment as it is once its turn comes: deleted, or
    // its upload given up by the client meanwhile, it writes nothing more;
    // one sent again behind the last chunk leaves the complete file whole.
    void chunksWaitBehindAPartialWrite_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<AttachmentState>("state");
        const QString noError("NoError");
        const QString deleted("AttachmentNotFoundByAttachmentIdError");
        const QString wrongState("WrongAttachmentStateError");
        const AttachmentState ready = AttachmentState::ReadyForDownloadFromServerToClient;
        QTest::newRow("written in order") << "" << QStringList{noError, noError, noError, noError} << ready;
        // No state: the attachment is gone.
        QTest::newRow("deleted meanwhile") << "deleted" << QStringList{deleted, deleted, deleted, deleted}
                                           << AttachmentState(AttachmentState::Initial);
        QTest::newRow("given up meanwhile") << "given up" << QStringList{wrongState, wrongState, wrongState, wrongState}
                                            << AttachmentState(AttachmentState::UploadFromClientToServerFailed);
        QTest::newRow("sent again behind the last")
            << "sent again" << QStringList{noError, noError, noError, noError, wrongState} << ready;
    }
    void chunksWaitBehindAPartialWrite()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, outcomes);
        QFETCH(AttachmentState, state);
        AttachmentStorageFixture f;
        const QByteArray first(AppendAttachmentChunkLimit + 100, 'a');
        f.addAttachment(1, first.size() + 9, first + "222333444");
        f.addAttachment(2, 3, "xyz");
        FileSizeLimit limit(AppendAttachmentChunkLimit);
        f.append(1, 1, 0, first);
        QCOMPARE(QFileInfo(f.storage->filePath(1)).size(), AppendAttachmentChunkLimit);
        for (qint32 requestId : {2, 3, 4})
            f.append(requestId, 1, first.size() + (requestId - 2) * 3, QByteArray(3, char('0' + requestId)));
        if (meanwhile == QLatin1String("sent again"))
            f.append(5, 1, first.size(), "222");
        f.append(9, 2, 0, "xyz");
        QCOMPARE(f.outcomeTexts(), QStringList{"9:NoError"});
        if (meanwhile == QLatin1String("deleted"))
            f.attachments()->deleteAttachmentByAttachmentId(1);
        else if (meanwhile == QLatin1String("given up"))
            f.attachments()->updateAttachmentState(1, AttachmentState::UploadFromClientToServerFailed);
        limit.lift();
        QTRY_COMPARE(f.outcomes.size(), outcomes.size() + 1);
        QStringList expected{"9:NoError"};
        for (qsizetype i = 0; i < outcomes.size(); ++i)
            expected.append(QString::number(i + 1) + QLatin1Char(':') + outcomes.at(i));
        QCOMPARE(f.outcomeTexts(), expected);
        if (meanwhile == QLatin1String("deleted")) {
            // The file goes once the deletion is stored.
            QTRY_VERIFY(!QFileInfo::exists(f.storage->filePath(1)));
        } else {
            const bool isWritten = outcomes.first() == QLatin1String("NoError");
            QCOMPARE(f.fileContent(1), isWritten ? first + "222333444" : first.left(AppendAttachmentChunkLimit));
            QTRY_COMPARE(f.stateOf(1), state);
            QTest::qWait(100);
            QCOMPARE(f.stateOf(1), state);
        }
        // The last routine leaves the queue when it is deleted, after its outcome.
        QTRY_COMPARE(f.impl()->chunkQueue()->toString(),
                     QStringLiteral("AppendAttachmentChunkRoutineQueue[m_hash={}, summaryChunkDataSize()=0]"));
    }

    // A handler that appends the next chunk from inside the outcome of the
    // previous one: each chunk waits for its predecessor and all arrive.
    void nextChunkAppendedFromInsideTheOutcome()
    {
        AttachmentStorageFixture f;
        const QByteArray content("abcdefghijklmnopqrstu");
        f.addAttachment(1, content.size(), content);
        QObject::connect(f.storage, &AttachmentFileStorage::appendAttachmentChunkDone, f.storage,
                         [&f, &content](const client_server_protocol::AppendAttachmentChunkResponse &response) {
                             const qint64 next = response.requestId() * 3;
                             if (response.chunkError() == AppendAttachmentChunkError::NoError && next < content.size())
                                 f.append(response.requestId() + 1, 1, next, content.mid(next, 3));
                         });
        f.append(1, 1, 0, content.left(3));
        QTRY_COMPARE(f.stateOf(1), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(f.outcomeTexts(), QStringList({"1:NoError", "2:NoError", "3:NoError", "4:NoError", "5:NoError",
                                                "6:NoError", "7:NoError"}));
        QCOMPARE(f.fileContent(1), content);
    }

    // Exactly 128 MiB may wait: the chunk that finds them is still taken,
    // the next one drops itself and every waiting routine, of every
    // attachment, each with one outcome. A handler that appends from
    // inside such an outcome finds an empty queue.
    void capDropsEveryWaitingRoutineOnce()
    {
        AttachmentStorageFixture f;
        const QByteArray first(AppendAttachmentChunkLimit + 100, 'a');
        const QByteArray shared(8388608, 's');
        for (qint64 attachmentId : {1, 2})
            f.addAttachment(attachmentId, first.size() + 200000000);
        f.addAttachment(3, 3);
        bool isThirdAppended = false;
        QObject::connect(f.storage, &AttachmentFileStorage::appendAttachmentChunkDone, f.storage,
                         [&f, &isThirdAppended](const client_server_protocol::AppendAttachmentChunkResponse &response) {
                             if (response.requestId() == 20 && !std::exchange(isThirdAppended, true))
                                 f.append(99, 3, 0, "xyz");
                         });
        FileSizeLimit limit(AppendAttachmentChunkLimit);
        f.append(1, 1, 0, first);
        f.append(2, 2, 0, first);
        // 15 shares of one buffer and a 200-byte shorter view of it, with
        // the two heads' 100 bytes each, make exactly 128 MiB.
        qint32 requestId = 10;
        for (int i = 0; i < 15; ++i)
            f.append(requestId++, 1 + i % 2, 1, shared);
        f.append(requestId++, 2, 1, QByteArray::fromRawData(shared.constData(), shared.size() - 200));
        QCOMPARE(f.impl()->chunkQueue()->summaryChunkDataSize(), qint64(134217728));
        f.append(requestId++, 1, 1, "accepted");
        QVERIFY(f.outcomes.isEmpty());

        LogCapture log;
        f.append(requestId, 2, 1, "dropped");
        // The two attachments come in the hash's own order.
        const QString logged = log.lines().first();
        const QString prefix("critical Max summaryChunkDataSize exceeded; AppendAttachmentChunkRoutineQueue[m_hash=");
        const QString suffix(", summaryChunkDataSize()=134217736]");
        QVERIFY2(logged == prefix + "{1:10, 2:9}" + suffix || logged == prefix + "{2:9, 1:10}" + suffix,
                 qPrintable(logged));
        QStringList dropped;
        for (qint32 id : {1, 2})
            dropped.append(QString::number(id) + ":UnknownError");
        for (qint32 id = 10; id <= requestId; ++id)
            dropped.append(QString::number(id) + ":UnknownError");
        QStringList outcomes = f.outcomeTexts();
        QVERIFY(outcomes.removeOne("99:NoError"));
        outcomes.sort();
        dropped.sort();
        QCOMPARE(outcomes, dropped);
        QCOMPARE(f.fileContent(3), QByteArray("xyz"));

        limit.lift();
        QTest::qWait(200);
        QCOMPARE(f.outcomes.size(), dropped.size() + 1);
        QCOMPARE(QFileInfo(f.storage->filePath(1)).size(), AppendAttachmentChunkLimit);
        QCOMPARE(f.impl()->chunkQueue()->summaryChunkDataSize(), qint64(0));
    }
};

CORVAN_TEST_APPLICATION_MAIN(AppendAttachmentChunkTest)
#include "AppendAttachmentChunkTest.moc"
