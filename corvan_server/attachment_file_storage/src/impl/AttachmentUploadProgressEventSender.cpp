/*
 * Turns the progress of uploads into events for the users of a room, thinned out by time. Each
 * written chunk reports the file's new size; the attachment's record tells whether that completes
 * the file, and a table of marks tells whether an event went out a short while ago. An event that
 * is due goes from the attachment to its text message, from there to the room, and out to the
 * connections of that room's users. The marks are shared by all uploads, so there has to be one
 * sender per server.
 */
#include "AttachmentUploadProgressEventSender.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "GreenTimer.h"
#include "TcpConnectionFinder.h"
#include "TextMessageEngine.h"
#include "client_server_protocol/AttachmentUploadProgressEvent.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AttachmentUploadProgressEventSender::AttachmentUploadProgressEventSender(CorvanServer *server)
    : QObject(server)
    , m_server(server)
{
    // instance() finds the sender by this name; without it every call would make another one, with
    // marks of its own.
    setObjectName(ObjectName);
}

AttachmentUploadProgressEventSender *AttachmentUploadProgressEventSender::instance(CorvanServer *server)
{
    if (auto *sender =
            server->findChild<AttachmentUploadProgressEventSender *>(ObjectName, Qt::FindDirectChildrenOnly))
        return sender;
    return new AttachmentUploadProgressEventSender(server);
}

void AttachmentUploadProgressEventSender::onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes)
{
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    if (attachment.fileSize() < numberOfUploadedBytes) {
        qCritical() << "attachment.fileSize() < numberOfUploadedBytes";
        return;
    }
    // Completion is tested before the marks, so the last event goes out even one millisecond after
    // the one before it.
    if (attachment.fileSize() == numberOfUploadedBytes) {
        sendAttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes);
        m_progressMarks.remove(attachmentId);
        return;
    }
    // A chunk that finds an old mark still sends nothing: its own pruning
    // clears the mark for the next one.
    // Steady: marks set before the system time was set back would hold
    // back their uploads' events for as long as the step.
    const qint64 now = GreenTimer::threadSteadyClockNow();
    if (!m_progressMarks.contains(attachmentId)) {
        m_progressMarks.insert(attachmentId, now);
        sendAttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes);
    }
    // A mark set at 1000 is still kept at 1500 and dropped by a chunk at 1501. The pass covers the
    // marks of all uploads, so those of abandoned ones go with the next unfinished chunk of any
    // other.
    m_progressMarks.removeIf([now](const auto &mark) { return mark.value() + ProgressMarkInMillis < now; });
}

void AttachmentUploadProgressEventSender::sendAttachmentUploadProgressEvent(qint64 attachmentId,
                                                                            qint64 numberOfUploadedBytes)
{
    Engine *engine = m_server->engine();
    const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    const TextMessage textMessage =
        engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
        return;
    }
    TcpConnectionFinder(m_server).connectionsOfRoomUsers(textMessage.roomId()).sendToClient(
        client_server_protocol::AttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes));
}

} // namespace attachment_file_storage_impl
