/*
 * Answers who gets a sender's camera frames from a cache keyed by the sender's session id; a miss
 * runs a scan over the sessions found for the rooms streamed to. Signals of the session pool and
 * some engine events empty the whole cache, since one change can alter the lists of many senders.
 * The lists hold bare session pointers, so clearing them before a session is destroyed keeps the
 * cache from returning a dangling one.
 */
#include "CameraVideoReceivers.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"

CameraVideoReceivers::CameraVideoReceivers(CorvanServer *server)
    : QObject(server)
    , m_server(server)
{
    const UserSessionPool *pool = server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, &CameraVideoReceivers::forget);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &CameraVideoReceivers::forget);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this, &CameraVideoReceivers::forget);
    connect(pool, &UserSessionPool::userSessionDiagnosticSettingsChanged, this, &CameraVideoReceivers::forget);
    connect(server->engine(), &Engine::engineEvent, this, &CameraVideoReceivers::onEngineEvent);
}

QList<UserSession *> CameraVideoReceivers::receiversOf(UserSession *sender)
{
    auto found = m_receiversBySenderUserSessionId.find(sender->userSessionId());
    // An empty result is kept too, so a sender without receivers is not scanned for again at each
    // frame.
    if (found == m_receiversBySenderUserSessionId.end())
        found = m_receiversBySenderUserSessionId.insert(sender->userSessionId(), findReceivers(sender));
    return found.value();
}

QList<UserSession *> CameraVideoReceivers::findReceivers(const UserSession *sender) const
{
    const FlatSet<qint64> &streamedTo = sender->userIntercomSummary().roomIdsToStreamCameraTo();
    QList<UserSession *> receivers;
    if (streamedTo.list().isEmpty())
        return receivers;
    const bool isEchoed = sender->userSessionDiagnosticSettings().isVideoEchoEnabled();
    for (UserSession *candidate : m_server->userSessionPool()->userSessionsByRoomIds(streamedTo.list())) {
        if (candidate == sender && !isEchoed)
            continue;
        const QList<qint64> &watched = candidate->userIntercomSummary().roomIdsToReceiveCameraFrom().list();
        // Both sets are sorted: one walk finds a room in common.
        auto streamed = streamedTo.list().cbegin();
        auto watching = watched.cbegin();
        // With streamed 2, 5, 9 and watched 3, 5 the smaller side moves on: 2 gives way to 5, then
        // 3 to 5, and the walk stops at 5.
        while (streamed != streamedTo.list().cend() && watching != watched.cend() && *streamed != *watching) {
            if (*streamed < *watching)
                ++streamed;
            else
                ++watching;
        }
        // Neither side at its end means the walk stopped on an equal pair. The candidate is
        // appended once, however many rooms the two share.
        if (streamed != streamedTo.list().cend() && watching != watched.cend())
            receivers.append(candidate);
    }
    return receivers;
}

void CameraVideoReceivers::forget()
{
    m_receiversBySenderUserSessionId.clear();
}

void CameraVideoReceivers::onEngineEvent(const EngineEvent &event)
{
    switch (event.type().value()) {
    case EngineEventType::UserDeleted:
    case EngineEventType::RoomCreated:
    case EngineEventType::RoomDeleted:
    case EngineEventType::UserToRoomRelationCreated:
    case EngineEventType::UserToRoomRelationDeleted:
        forget();
        break;
    // An event that comes to affect room membership needs a case above, or kept lists go stale.
    default:
        break;
    }
}
