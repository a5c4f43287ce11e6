#pragma once

#include <QHash>
#include <QObject>

class CorvanServer;

namespace attachment_file_storage_impl {

// Tells the members of an attachment's room how far its upload has come:
// at most one event per attachment within a 500 ms mark, and always one
// for the completed file. Times come from the steady clock of the thread's
// timers, which tests move.
class AttachmentUploadProgressEventSender : public QObject
{
    Q_OBJECT

public:
    static inline const QString ObjectName =
        QStringLiteral("attachment_file_storage_impl::AttachmentUploadProgressEventSender");
    static constexpr qint64 ProgressMarkInMillis = 500;

    // The server's sender, created as its child on the first call.
    static AttachmentUploadProgressEventSender *instance(CorvanServer *server);

    // After every completely written chunk, with the file's new size.
    void onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes);
    // To the members of the room of the attachment's text message.
    void sendAttachmentUploadProgressEvent(qint64 attachmentId, qint64 numberOfUploadedBytes);

private:
    explicit AttachmentUploadProgressEventSender(CorvanServer *server);

    CorvanServer *m_server;
    // When the last event of each upload in progress went out.
    QHash<qint64, qint64> m_progressMarks;
};

} // namespace attachment_file_storage_impl
