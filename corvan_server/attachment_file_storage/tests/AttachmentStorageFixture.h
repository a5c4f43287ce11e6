#pragma once

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"
#include "PermissionsFixture.h"
#include "TestCertificate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <memory>

// A server on a fresh database whose attachments directory lies in a
// temporary folder, with its storage; user 1 and user 2 are members of
// room 10, user 3 of room 11, and message 100 is in room 10.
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
    }
    ~AttachmentStorageFixture()
    {
        // What went meanwhile is deleted.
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

    QByteArray fileContent(qint64 attachmentId) const
    {
        QFile file(storage->filePath(attachmentId));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    static const SslCertificate &certificate()
    {
        static const SslCertificate made = makeTestCertificate();
        return made;
    }
};
