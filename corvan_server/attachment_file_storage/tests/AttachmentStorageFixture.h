#pragma once

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"
#include "GreenTimer.h"
#include "PermissionsFixture.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TestCertificate.h"
#include "TlsTestClient.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AppendAttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentUploadProgressEvent.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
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

    PermissionsFixture data;
    QTemporaryDir folder{data.folder.path() + QStringLiteral("/files-XXXXXX")};
    QString attachmentsDir = folder.filePath(QStringLiteral("storage/attachments"));
    std::unique_ptr<CorvanServer> server = std::make_unique<CorvanServer>(
        CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate(), false, attachmentsDir, 60, 120),
        data.engine, nullptr);
    AttachmentFileStorage *storage = AttachmentFileStorage::instance(server.get());
    QList<client_server_protocol::AppendAttachmentChunkResponse> outcomes;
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
        QObject::connect(storage, &AttachmentFileStorage::appendAttachmentChunkDone, storage,
                         [this](const client_server_protocol::AppendAttachmentChunkResponse &response) {
                             outcomes.append(response);
                         });
    }
    ~AttachmentStorageFixture()
    {
        GreenTimer::setThreadClock({});
        // Routines and verifications that went meanwhile are deleted.
        server.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    attachment_file_storage_impl::AttachmentFileStorageImpl *impl() const
    {
        return static_cast<attachment_file_storage_impl::AttachmentFileStorageImpl *>(storage);
    }
    AttachmentEngine *attachments() const { return data.engine->attachmentEngine(); }

    // In state UploadFromClientToServerInProgress, declaring the SHA-1 of
    // the given content, or of nothing. Written straight to the storage, so
    // that its room may differ from its message's.
    Attachment addAttachment(qint64 attachmentId, qint64 fileSize, const QByteArray &content = {},
                             qint64 roomId = RoomId, qint64 textMessageId = TextMessageId)
    {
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
        for (const auto &outcome : outcomes)
            texts.append(QString::number(outcome.requestId()) + QLatin1Char(':') + outcome.chunkError().name());
        return texts;
    }

    QByteArray fileContent(qint64 attachmentId) const
    {
        QFile file(storage->filePath(attachmentId));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    // Stops the clock of this thread's timers and of the progress marks;
    // advanceClock moves it on.
    void freezeClock()
    {
        const qint64 frozenAt = QDateTime::currentMSecsSinceEpoch();
        GreenTimer::setThreadClock([this, frozenAt] { return frozenAt + clockOffset; });
    }
    void advanceClock(qint64 milliseconds) { clockOffset += milliseconds; }

    // A client whose connection has shaken hands and is bound to a new
    // session of the user.
    std::unique_ptr<TlsTestClient> connectUser(qint64 userId)
    {
        if (!server->tcpListener() && !server->restartTcpUdpListeners())
            qFatal("The test server cannot listen");
        auto client = std::make_unique<TlsTestClient>();
        TcpConnection *created = nullptr;
        const QMetaObject::Connection watch =
            QObject::connect(server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated,
                             [&created](TcpConnection *connection) { created = connection; });
        // The listener hands a socket over once its first bytes show the protocol.
        if (client->connectTo(server->listenAddress().m_port))
            client->sendPayload(client_server_protocol::TcpPingRequest(1, 1, 0).toByteArray(false));
        if (!QTest::qWaitFor([&created] { return created != nullptr; }, TlsTestClient::Wait))
            qFatal("The test client got no connection");
        QObject::disconnect(watch);
        UserSession *session = server->userSessionPool()->createUserSession(
            userId, UserSession::generateUserSessionId(), ClientType::Windows, QString(), QString(), QByteArray(),
            false);
        created->setClientProtocolVersion(1);
        created->setUserSessionId(session->userSessionId());
        return client;
    }

    // The progress events the client received, as "attachmentId:bytes":
    // waits for count of them, then a little longer for any beyond it.
    static QStringList progressEvents(TlsTestClient &client, qsizetype count)
    {
        QStringList events;
        const auto take = [&client, &events] {
            for (const QByteArray &payload : client.takePayloads()) {
                const std::unique_ptr<client_server_protocol::NetworkMessage> message(
                    client_server_protocol::NetworkMessage::createFromByteArray(payload));
                if (const auto *event = dynamic_cast<const client_server_protocol::AttachmentUploadProgressEvent *>(
                        message.get()))
                    events.append(QString::number(event->attachmentId()) + QLatin1Char(':')
                                  + QString::number(event->numberOfBytesDone()));
            }
        };
        QDeadlineTimer deadline(TlsTestClient::Wait);
        for (take(); events.size() < count && !deadline.hasExpired(); take())
            QTest::qWait(5);
        QTest::qWait(50);
        take();
        return events;
    }

    static const SslCertificate &certificate()
    {
        static const SslCertificate made = makeTestCertificate();
        return made;
    }
};
