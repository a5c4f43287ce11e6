/*
 * Merges the intercom states of a user's sessions into one summary and sends it to related users.
 * Nothing is cached: each summary is computed from the sessions in the pool at that moment. A
 * session that ends has its own summary emptied, and the change signal this raises leads to the
 * same sending slot as any other change.
 */
#include "IntercomSummaryManager.h"

#include "CorvanServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "client_server_protocol/UserIntercomSummaryUpdatedEvent.h"

#include <algorithm>
#include <iterator>

namespace {
FlatSet<qint64> intercomSummaryUnion(const FlatSet<qint64> &a, const FlatSet<qint64> &b)
{
    QList<qint64> merged;
    merged.reserve(a.list().size() + b.list().size());
    // set_union needs both inputs in ascending order, which FlatSet's list has to provide, and
    // writes an id found in both only once: {1, 3} and {3, 7} give {1, 3, 7}. The reserved size of
    // 4 is thus an upper bound.
    std::set_union(a.list().cbegin(), a.list().cend(), b.list().cbegin(), b.list().cend(), std::back_inserter(merged));
    return FlatSet<qint64>(merged);
}
} // namespace

IntercomSummaryManager::IntercomSummaryManager(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    UserSessionPool *pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed);
    // Its requests are refused from then on: it neither hears nor is heard
    // in the second before it goes.
    connect(pool, &UserSessionPool::userSessionEnding, this,
            &IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged);
}

UserIntercomSummary IntercomSummaryManager::userIntercomSummary(qint64 userId) const
{
    FlatSet<qint64> receiveAudio;
    FlatSet<qint64> streamAudio;
    FlatSet<qint64> receiveCamera;
    FlatSet<qint64> streamCamera;
    // An ending session is still among these but adds nothing, as its sets were emptied when it
    // began to end.
    for (const UserSession *session : m_server->userSessionPool()->userSessionsByUserId(userId)) {
        const UserIntercomSummary &summary = session->userIntercomSummary();
        receiveAudio = intercomSummaryUnion(receiveAudio, summary.roomIdsToReceiveAudioFrom());
        streamAudio = intercomSummaryUnion(streamAudio, summary.roomIdsToStreamAudioTo());
        receiveCamera = intercomSummaryUnion(receiveCamera, summary.roomIdsToReceiveCameraFrom());
        streamCamera = intercomSummaryUnion(streamCamera, summary.roomIdsToStreamCameraTo());
    }
    return UserIntercomSummary(userId, receiveAudio, streamAudio, receiveCamera, streamCamera);
}

void IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // The pool still holds the session: the summary sent from here already
    // leaves its rooms out.
    session->setUserIntercomSummary(UserIntercomSummary(session->userId(), {}, {}, {}, {}));
}

void IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged(UserSession *session)
{
    const qint64 userId = session->userId();
    // The merged summary is sent, not the session's own. If one device streams to room 4 and
    // another to room 6, the end of the first changes the audio set from {4, 6} to {6}, and the
    // second stays visible.
    TcpConnectionFinder(m_server).connectionsOfRelatedUsers(userId).sendToClient(
        client_server_protocol::UserIntercomSummaryUpdatedEvent(userIntercomSummary(userId)));
}
