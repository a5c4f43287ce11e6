#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class AttachmentFileStorage;

namespace client_server_protocol {
class AppendAttachmentChunkResponse;
}

namespace network_message_processor_impl {

class AppendAttachmentChunkRequestHandler;

// Takes every chunk outcome of one attachment file storage and hands it to
// the one handler that waits for it, found by attachment id and request id:
// request ids are the clients' own, so two uploads may share one. Handlers
// of the same pair wait in the order their chunks were queued, which is
// the order in which the storage reports an attachment's chunks. One per
// storage, its child; main thread only.
class AppendAttachmentChunkOutcomeRouter : public QObject
{
    Q_OBJECT

public:
    static AppendAttachmentChunkOutcomeRouter *instance(AttachmentFileStorage *storage);
    // A storage that goes drops its queued chunks without outcomes: their
    // handlers are answered here instead.
    ~AppendAttachmentChunkOutcomeRouter() override;

    // The handler's chunk is about to be queued.
    void await(AppendAttachmentChunkRequestHandler *handler);
    qsizetype waitingCount() const;

private:
    explicit AppendAttachmentChunkOutcomeRouter(AttachmentFileStorage *storage);
    void onChunkDone(const client_server_protocol::AppendAttachmentChunkResponse &response);

    using Key = QPair<qint64, qint32>;
    QHash<Key, QList<QPointer<AppendAttachmentChunkRequestHandler>>> m_waiting;
};

} // namespace network_message_processor_impl
