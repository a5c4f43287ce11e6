/*
 * Pairs each chunk outcome signalled by the storage with the handler that queued the chunk. A
 * handler enters itself through await before it queues; the storage's signal then runs
 * onChunkDone, which takes that handler out of m_waiting and calls it. If the router is destroyed
 * first, its destructor answers those left.
 */
#include "AppendAttachmentChunkOutcomeRouter.h"

#include "AppendAttachmentChunkRequestHandler.h"

#include "AttachmentFileStorage.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {
const QString AppendAttachmentChunkOutcomeRouterName =
    QStringLiteral("network_message_processor_impl::AppendAttachmentChunkOutcomeRouter");
}

AppendAttachmentChunkOutcomeRouter *AppendAttachmentChunkOutcomeRouter::instance(AttachmentFileStorage *storage)
{
    // The object name set in the constructor is the key of this lookup: without it each call would
    // create another router, and an outcome would reach routers that do not know its handler.
    if (auto *router = storage->findChild<AppendAttachmentChunkOutcomeRouter *>(
            AppendAttachmentChunkOutcomeRouterName, Qt::FindDirectChildrenOnly))
        return router;
    return new AppendAttachmentChunkOutcomeRouter(storage);
}

AppendAttachmentChunkOutcomeRouter::AppendAttachmentChunkOutcomeRouter(AttachmentFileStorage *storage)
    : QObject(storage)
{
    setObjectName(AppendAttachmentChunkOutcomeRouterName);
    connect(storage, &AttachmentFileStorage::appendAttachmentChunkDone, this,
            &AppendAttachmentChunkOutcomeRouter::onChunkDone);
}

AppendAttachmentChunkOutcomeRouter::~AppendAttachmentChunkOutcomeRouter()
{
    // The map is emptied before the handlers are called, so a call back into the router cannot
    // change the lists being walked. As a child, the router is deleted when the storage's own part
    // is already destroyed, so onStorageGone must not use the storage.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &handlers : waiting) {
        for (const QPointer<AppendAttachmentChunkRequestHandler> &handler : handlers) {
            if (handler)
                handler->onStorageGone();
        }
    }
}

void AppendAttachmentChunkOutcomeRouter::await(AppendAttachmentChunkRequestHandler *handler)
{
    m_waiting[Key(handler->request().attachmentId(), handler->request().requestId())].append(handler);
}

qsizetype AppendAttachmentChunkOutcomeRouter::waitingCount() const
{
    // Handlers deleted while waiting still count until their outcome arrives.
    qsizetype count = 0;
    for (const auto &handlers : m_waiting)
        count += handlers.size();
    return count;
}

void AppendAttachmentChunkOutcomeRouter::onChunkDone(const AppendAttachmentChunkResponse &response)
{
    const auto it = m_waiting.find(Key(response.attachmentId(), response.requestId()));
    if (it == m_waiting.end()) {
        // Appended by another caller of the storage.
        return;
    }
    // A deleted handler still uses up its place. With A and B waiting under (7, 3) and A deleted,
    // the first outcome is spent on A's null pointer and the second still reaches B.
    const QPointer<AppendAttachmentChunkRequestHandler> handler = it->takeFirst();
    if (it->isEmpty())
        m_waiting.erase(it);
    if (handler)
        handler->onChunkDone(response);
    else
        qCritical() << "The handler of a chunk went before its outcome:" << response.toString();
}

} // namespace network_message_processor_impl
