#include "CorvanServerProgram.h"

#include "Attachment.h"
#include "AttachmentDao.h"
#include "PermissionsFixture.h"
#include "RoomDao.h"
#include "StorageImpl.h"
#include "TextMessage.h"
#include "TextMessageDao.h"
#include "TextMessageProperties.h"
#include "User.h"
#include "UserDao.h"

#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreateAttachmentResponse.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <csignal>

using namespace client_server_protocol;

namespace {

constexpr char KillTestPassword[] = "Kill-test-1";
constexpr qint64 KillTestAdminId = 1;

// An administrator, written before the first start; a user table that is
// not empty keeps the program from writing its initial data.
void fillKillTestStorage(const QString &databasePath)
{
    StorageImpl storage(databasePath);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString hash = User::calculatePasswordHash(QString::fromLatin1(KillTestPassword));
    storage.userDao()->insertOrReplaceUser(User(KillTestAdminId, QStringLiteral("boss"), hash, UserStatus::Active,
                                                true, UserProperties(), now, now));
}

// Where the storage keeps the file of an attachment: the hex of the SHA-1
// of its id's eight little-endian bytes, in two levels of folders.
QString killTestAttachmentFilePath(const QString &storageDir, qint64 attachmentId)
{
    const qint64 littleEndian = qToLittleEndian(attachmentId);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(&littleEndian), sizeof littleEndian),
                                 QCryptographicHash::Sha1)
            .toHex());
    return storageDir + QStringLiteral("/attachments/") + hash.left(2) + QLatin1Char('/') + hash.mid(2, 2)
           + QLatin1Char('/') + hash.mid(4);
}

// The files below the folder, by their paths relative to it, sorted.
QStringList killTestFilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// An attachment of the administrator's in a room of his; its id, or 0.
qint64 killTestAttachment(TlsTestClient &admin)
{
    const auto room = exchangeWithProgram<CreatePublicRoomResponse>(admin, createPublicRoomRequest(3, QStringLiteral("k")));
    if (!room || room->createdRoomId() <= 0)
        return 0;
    const auto message = exchangeWithProgram<CreateTextMessageResponse>(
        admin, CreateTextMessageRequest(4, room->createdRoomId(), 0, TextMessageType::Regular,
                                        TextMarkupType::TextPlain, QStringLiteral("file"),
                                        TextMessageProperties().toByteArray()));
    if (!message || message->createdTextMessageId() <= 0)
        return 0;
    const auto attachment = exchangeWithProgram<CreateAttachmentResponse>(
        admin, CreateAttachmentRequest(5, room->createdRoomId(), message->createdTextMessageId(),
                                       QStringLiteral("a.bin"), 1000));
    return attachment ? attachment->attachment().attachmentId() : 0;
}

SetAttachmentThumbnailRequest killTestThumbnail(qint32 requestId, qint64 attachmentId, const QByteArray &image)
{
    ArgList args;
    args.appendInt32(requestId);
    args.appendInt64(attachmentId);
    args.appendByteArray(image);
    return SetAttachmentThumbnailRequest::fromArgs(args);
}

} // namespace

// The real program killed in the middle of some work and started again:
// the work is taken up or cleared, nothing stays half done for good.
class CorvanServerKillTest : public QObject
{
    Q_OBJECT

private slots:
    // A thumbnail that replaces another is written under a temporary name
    // beside it and renamed over it: a kill before the rename leaves that
    // file, which only the next start can remove, one more at every kill.
    void fileWrittenUnderATemporaryNameGoesAfterRestart()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is needed to hold the program in a rename");
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        const QString attachmentsDir = storageDir + QStringLiteral("/attachments");
        fillKillTestStorage(storageDir + QStringLiteral("/corvan_server_database_v9.db"));
        const QString password = QString::fromLatin1(KillTestPassword);
        QStringList stored;
        {
            CorvanServerProgram server(storageDir);
            QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
            const auto admin = adminClientOf(server.port(), password, QStringLiteral("boss"));
            QVERIFY2(admin, qPrintable(server.output()));
            const qint64 attachmentId = killTestAttachment(*admin);
            QVERIFY2(attachmentId > 0, qPrintable(server.output()));
            const auto first = exchangeWithProgram<SetAttachmentThumbnailResponse>(
                *admin, killTestThumbnail(6, attachmentId, "first"));
            QVERIFY(first);
            QCOMPARE(first->error().errorCode(), ResponseErrorCode::NoError);
            stored = killTestFilesBelow(attachmentsDir);
            QCOMPARE(stored.size(), 1);

            // Every rename of the program's is held from here on.
            QProcess tracer;
            tracer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tracer.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                  QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=rename"),
                                  QStringLiteral("-e"), QStringLiteral("inject=rename:delay_enter=600s"),
                                  QStringLiteral("-p"), QString::number(server.process().processId())});
            QVERIFY(tracer.waitForStarted());
            // strace is attached once its tracing shows in the status of
            // every thread: it takes them one by one, the main one first,
            // and the write runs on another.
            QDeadlineTimer attached(CorvanServerProgram::Wait);
            const auto isTraced = [&server] {
                const QDir tasks(QStringLiteral("/proc/%1/task").arg(server.process().processId()));
                const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                return !ids.isEmpty() && std::all_of(ids.begin(), ids.end(), [&tasks](const QString &id) {
                    QFile status(tasks.filePath(id + QStringLiteral("/status")));
                    // A thread that ended meanwhile holds nothing.
                    return !status.open(QIODevice::ReadOnly) || !status.readAll().contains("TracerPid:\t0\n");
                });
            };
            while (!isTraced() && !attached.hasExpired() && tracer.state() == QProcess::Running)
                QTest::qWait(20);
            if (!isTraced())
                QSKIP("strace cannot attach to the program here");

            admin->sendPayload(killTestThumbnail(7, attachmentId, "second").toByteArray(false));
            QDeadlineTimer deadline(CorvanServerProgram::Wait);
            while (killTestFilesBelow(attachmentsDir).size() < 2 && !deadline.hasExpired())
                QTest::qWait(20);
            QCOMPARE(killTestFilesBelow(attachmentsDir).size(), 2);
            ::kill(pid_t(server.process().processId()), SIGKILL);
            // The tracer would sit out the delay of the rename it holds,
            // and the program's end waits for its tracer.
            tracer.kill();
            QVERIFY(tracer.waitForFinished(CorvanServerProgram::Wait));
            QVERIFY(server.process().state() == QProcess::NotRunning
                    || server.process().waitForFinished(CorvanServerProgram::Wait));
            QCOMPARE(server.process().exitStatus(), QProcess::CrashExit);
        }

        CorvanServerProgram server(storageDir);
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        QCOMPARE(server.stop(SIGTERM), 0);
        QCOMPARE(killTestFilesBelow(attachmentsDir), stored);
    }

    // A verification that a stop or a kill cut short is made again at the
    // next start, from the file on disk. A disk that does not tell the
    // file's size fails it, as one that does not read it: the upload is not
    // what is wrong, and no checksum mismatch may be reported for it.
    void verificationCutShortOnADiskThatFails()
    {
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        const QString databasePath = storageDir + QStringLiteral("/corvan_server_database_v9.db");
        const QByteArray content(1000, 'f');
        {
            fillKillTestStorage(databasePath);
            StorageImpl storage(databasePath);
            storage.roomDao()->insertOrReplaceRoom(PermissionsFixture::room(7));
            storage.textMessageDao()->insertTextMessage(TextMessage(100, KillTestAdminId, 7, 0, TextMessageType::Regular,
                                                                    TextMarkupType::TextPlain, QStringLiteral("file"),
                                                                    TextMessageProperties(), 1000, 1000));
            storage.attachmentDao()->insertAttachment(
                Attachment(1, 100, 7, AttachmentState::ChecksumVerificationOnServerSideInProgress,
                           QStringLiteral("a.bin"), content.size(),
                           QCryptographicHash::hash(content, QCryptographicHash::Sha1), AttachmentProperties(), 1000,
                           1000));
        }
        const QString filePath = killTestAttachmentFilePath(storageDir, 1);
        QVERIFY(QDir().mkpath(QFileInfo(filePath).absolutePath()));
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        const QStringList launcher =
            CorvanServerProgram::failingCallsLauncher(filePath, QStringLiteral("fstat,newfstatat,statx"));
        if (launcher.isEmpty())
            QSKIP("strace is needed to fail the calls on the attachment's file");

        CorvanServerProgram server(storageDir, {},
                                   CorvanServerProgram::tracedEnvironment(QProcessEnvironment::systemEnvironment()),
                                   launcher);
        // The size is first asked where the file is opened, to tell a
        // regular file.
        const QRegularExpressionMatch outcome = server.waitFor(QRegularExpression(
            QStringLiteral("Cannot (open|read the size of) file: .*|ChecksumVerificationOnServerSide\\w+ : a\\.bin")));
        QVERIFY2(outcome.hasMatch(), qPrintable(server.output()));
        // The program, not its tracer, is stopped: its last turn stores the
        // outcome.
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(server.process().processId()));
        QVERIFY(children.open(QIODevice::ReadOnly));
        const int programId = children.readAll().trimmed().toInt();
        QVERIFY(programId > 0);
        ::kill(pid_t(programId), SIGTERM);
        QCOMPARE(server.waitForExit(), 0);
        StorageImpl storage(databasePath);
        QCOMPARE(storage.attachmentDao()->selectAttachmentByAttachmentId(1).attachmentState().name(),
                 AttachmentState(AttachmentState::ChecksumVerificationOnServerSideFailed).name());
    }
};

QTEST_GUILESS_MAIN(CorvanServerKillTest)
#include "CorvanServerKillTest.moc"
