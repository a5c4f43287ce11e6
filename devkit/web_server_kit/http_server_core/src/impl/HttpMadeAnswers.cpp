/*
 * Collects connections with answers to hand back and hands them back in one go, on a queued call
 * of its own unless the intake's turn is running.
 */
#include "HttpMadeAnswers.h"

#include "HttpConnectionRequests.h"
#include "HttpRequestIntake.h"
#include "HttpThreadQueue.h"

namespace http_server_core_impl {

void HttpMadeAnswers::add(HttpConnectionRequests *connection)
{
    m_connections.append(connection);
    if (m_isHandBackQueued || m_intake->isInTurn())
        return;
    m_isHandBackQueued = true;
    QMetaObject::invokeMethod(
        m_receiver,
        [this] {
            // Cleared first, so that an answer made during the hand-back can queue another call.
            m_isHandBackQueued = false;
            handBack();
        },
        Qt::QueuedConnection);
}

void HttpMadeAnswers::handBack()
{
    const HttpThreadQueue::WakeBatch wakes;
    // An answer released here may make another one.
    for (const QPointer<HttpConnectionRequests> &connection : std::exchange(m_connections, {})) {
        // Null when the connection was destroyed while it waited.
        if (connection)
            connection->handBackMadeAnswers();
    }
}

} // namespace http_server_core_impl
