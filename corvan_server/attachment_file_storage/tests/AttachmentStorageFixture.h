/*
 * Sets up the server side that the attachment storage tests drive, and reads back what came of it.
 * A test inserts an attachment record, feeds chunks to the storage through append, and then looks
 * at the recorded outcomes, the attachment's state, the file on disk or the events a connected
 * client got. Results come by signal or later state changes, so tests poll for them while the
 * event loop runs. The clock can be frozen per thread, which lets throttling be tested without
 * waiting.
 */
#pragma once

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"
#include "GreenTimer.h"
#include "PermissionsFixture.h"
#include "SessionTestClients.h"
#include "TestCertificate.h"
#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AppendAttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentChunkRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

// A server on a fresh database whose attachments directory lies in a
// temporary folder, with its storage; user 1 and user 2 are members of
// room 10, user 3 of room 11, and message 100 is in room 10. Records every
// append outcome, and connects clients of users that receive the events.
struct AttachmentStorageFixture
{
    static constexpr qint64 RoomId = 10;
    static constexpr qint64 TextMessageId = 100;

    // The order of the members matters, as each initializer uses those above it: the folder lies
    // inside this fixture's own folder, the server takes its engine and the attachments path, and
    // the storage is looked up from the server.
    PermissionsFixture data;
    QTemporaryDir folder{data.folder.path() + QStringLiteral("/files-XXXXXX")};
    QString attachmentsDir = folder.filePath(QStringLiteral("storage/attachments"));
    // Port 0 lets the system pick a free port.
    std::unique_ptr<CorvanServer> server = std::make_unique<CorvanServer>(
        CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate(), false, attachmentsDir, 60, 120),
        data.engine, nullptr);
    AttachmentFileStorage *storage = AttachmentFileStorage::instance(server.get());
    QList<client_server_protocol::AppendAttachmentChunkResponse> outcomes;
    // Milliseconds added to the frozen time; without effect until freezeClock is called.
    qint64 clockOffset = 0;

    AttachmentStorageFixture()
    {
        for (qint64 userId : {1, 2, 3})
            data.addUser(userId);
        data.addRoom(RoomId);
        data.addRoom(11);
        data.addMember(1, RoomId);
        data.addMember(2, RoomId);
        data.addMember(3, 11);
        data.addTextMessage(TextMessageId, 1, RoomId);
        // The storage is also the context object, so the connection ends with it and the lambda is
        // not called through a dead fixture.
        QObject::connect(storage, &AttachmentFileStorage::appendAttachmentChunkDone, storage,
                         [this](const client_server_protocol::AppendAttachmentChunkResponse &response) {
                             outcomes.append(response);
                         });
    }
    ~AttachmentStorageFixture()
    {
        // The clock goes first: the function set by freezeClock holds a pointer to this fixture,
        // and a test's own clock may refer to its local variables.
        GreenTimer::setThreadClock({});
        // Routines and verifications that went meanwhile are deleted.
        server.reset();
        // A null receiver means all objects of this thread. Deferred deletions otherwise wait for
        // an event loop, which may not run again before the test ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    attachment_file_storage_impl::AttachmentFileStorageImpl *impl() const
    {
        // Unchecked: relies on the instance being an AttachmentFileStorageImpl.
        return static_cast<attachment_file_storage_impl::AttachmentFileStorageImpl *>(storage);
    }
    AttachmentEngine *attachments() const { return data.engine->attachmentEngine(); }

    // In state UploadFromClientToServerInProgress, declaring the SHA-1 of
    // the given content, or of nothing. Written straight to the storage, so
    // that its room may differ from its message's.
    Attachment addAttachment(qint64 attachmentId, qint64 fileSize, const QByteArray &content = {},
                             qint64 roomId = RoomId, qint64 textMessageId = TextMessageId)
    {
        // The size is not derived from the content: (1, 2000) declares 2000 bytes with the hash of
        // nothing, enough for progress tests. An upload meant to pass verification needs both to
        // match, as in (1, 3, "abc").
        const Attachment attachment(attachmentId, textMessageId, roomId,
                                    AttachmentState::UploadFromClientToServerInProgress,
                                    QStringLiteral("file%1.bin").arg(attachmentId), fileSize,
                                    QCryptographicHash::hash(content, QCryptographicHash::Sha1), AttachmentProperties(),
                                    1000, 1000);
        data.storage->attachmentDao()->insertAttachment(attachment);
        return attachment;
    }
    AttachmentState stateOf(qint64 attachmentId) const
    {
        return attachments()->findAttachmentByAttachmentId(attachmentId).attachmentState();
    }

    static client_server_protocol::AppendAttachmentChunkRequest chunk(qint32 requestId, qint64 attachmentId,
                                                                      qint64 offset, const QByteArray &data)
    {
        // The order of the appended values is the request's wire order, so it must stay in step
        // with what fromArgs reads.
        ArgList args;
        args.appendInt32(requestId);
        args.appendInt64(attachmentId);
        args.appendInt64(offset);
        args.appendByteArray(data);
        return client_server_protocol::AppendAttachmentChunkRequest::fromArgs(args);
    }
    void append(qint32 requestId, qint64 attachmentId, qint64 offset, const QByteArray &data)
    {
        storage->appendAttachmentChunk(chunk(requestId, attachmentId, offset, data));
    }
    static client_server_protocol::AttachmentChunkRequest readRequest(qint64 attachmentId, qint64 offset,
                                                                      qint32 length)
    {
        ArgList args;
        args.appendInt32(7);
        args.appendInt64(attachmentId);
        args.appendInt64(offset);
        args.appendInt32(length);
        return client_server_protocol::AttachmentChunkRequest::fromArgs(args);
    }

    // The outcomes as "requestId:error name", in the order announced.
    QStringList outcomeTexts() const
    {
        QStringList texts;
        // A successful request 5 gives "5:NoError".
        for (const auto &outcome : outcomes)
            texts.append(QString::number(outcome.requestId()) + QLatin1Char(':') + outcome.chunkError().name());
        return texts;
    }

    QByteArray fileContent(qint64 attachmentId) const
    {
        QFile file(storage->filePath(attachmentId));
        // The marker tells a file that is missing or cannot be opened from an empty one, which
        // gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    // Stops the clock of this thread's timers and of the progress marks;
    // advanceClock moves it on.
    void freezeClock()
    {
        const qint64 frozenAt = QDateTime::currentMSecsSinceEpoch();
        // The start time is copied but the offset is read at each call, so later advances take
        // effect at once.
        GreenTimer::setThreadClock([this, frozenAt] { return frozenAt + clockOffset; });
    }
    // May be negative: fifteen steps of 100 and one of -99 leave the clock at 1401 ms.
    void advanceClock(qint64 milliseconds) { clockOffset += milliseconds; }

    std::unique_ptr<TlsTestClient> connectUser(qint64 userId)
    {
        return SessionTestClients::connectUser(*server, userId);
    }
    static QStringList progressEvents(TlsTestClient &client, qsizetype count)
    {
        return SessionTestClients::uploadProgressEvents(client, count);
    }

    static const SslCertificate &certificate()
    {
        // Made once per test program and shared by its fixtures, so the returned reference
        // outlives each of them.
        static const SslCertificate made = makeTestCertificate();
        return made;
    }
};
