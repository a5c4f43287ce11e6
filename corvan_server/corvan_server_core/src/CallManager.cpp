/*
 * Rings, accepts and ends one-to-one calls by keeping them in one list and sending events to the
 * sessions concerned. A call enters the list in startCall once an event or a push went out for the
 * callee; acceptCall, endCall or the loss of a party's session then changes its state. An ended
 * call stays in the list, marked, until the next timer tick removes it, while a call that rang too
 * long is removed directly by that tick. Accept and end requests find the call by its id and check
 * the user against its parties before they change anything.
 */
#include "CallManager.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "PushNotificationSender.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/CallAcceptedEvent.h"
#include "client_server_protocol/CallEndedEvent.h"
#include "client_server_protocol/IncomingCallEvent.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QDebug>

using client_server_protocol::CallEndReason;

namespace {

// Log lines name a session by its id hash: the id itself is a credential.
QString callManagerSessionText(const QByteArray &userSessionId)
{
    // No id gives no text: the hash of an empty id would look like that of a real session.
    if (userSessionId.isEmpty())
        return QString();
    return QString::fromLatin1(client_server_protocol::NetworkMessage::userSessionIdHash(userSessionId).toHex());
}

// A client chooses the call id: a long one is cut, so that a log line
// never grows with it.
QString callManagerCallIdText(const QByteArray &callId)
{
    constexpr qsizetype shownBytes = 32;
    // An id of 32 bytes is still shown whole, as 64 hex digits; one of 40 bytes shows its first 64
    // digits and then "...(40 bytes)".
    if (callId.size() <= shownBytes)
        return QString::fromLatin1(callId.toHex());
    return QString::fromLatin1(callId.left(shownBytes).toHex()) + QStringLiteral("...(%1 bytes)").arg(callId.size());
}

} // namespace

CallManager::CallManager(CorvanServer *server)
    : QObject(server)
    , m_server(server)
    , m_timer(new GreenTimer(this))
    , m_pushPairs(QStringLiteral("call push"), PushIntervalInMillis, MaxRecentPushPairs, MaxPushedCalleesPerCaller)
{
    connect(m_timer, &GreenTimer::timeout, this, &CallManager::onTimer);
    // The ring time-out is checked only on these ticks, so a call may ring up to about a second
    // longer than RingTimeoutInMillis.
    m_timer->start(TickIntervalInMillis);
    connect(m_server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &CallManager::onUserSessionIsAboutToBeDestroyed);
}

CallManager::StartResult CallManager::startCall(UserSession *session, const QByteArray &callId, qint64 roomId,
                                                qint64 calleeUserId)
{
    qDebug().noquote().nospace() << "Start call request received" << "\n  callId: " << callManagerCallIdText(callId)
                                 << "\n  caller: " << session->userId()
                                 << ", session: " << callManagerSessionText(session->userSessionId())
                                 << "\n  callee: " << calleeUserId << "\n";
    // Calls that have ended but wait for the tick still hold their id, so an id can be refused for
    // a moment after its call is over.
    if (indexOfCall(callId) >= 0) {
        qWarning().noquote().nospace() << "Call refused: the call id is in use" << "\n  callId: "
                                       << callManagerCallIdText(callId) << "\n  caller: " << session->userId()
                                       << ", session: " << callManagerSessionText(session->userSessionId()) << "\n";
        return StartResult::CallIdInUse;
    }
    // With seven live calls the session may place an eighth; with eight it is refused.
    if (callCountOfUserSession(session->userSessionId()) >= MaxCallsPerUserSession) {
        qWarning().noquote().nospace() << "Call refused: the session takes part in " << MaxCallsPerUserSession
                                       << " calls already" << "\n  callId: " << callManagerCallIdText(callId)
                                       << "\n  caller: " << session->userId()
                                       << ", session: " << callManagerSessionText(session->userSessionId()) << "\n";
        return StartResult::TooManyCalls;
    }
    // The event and the push carry the room: they go to its members alone.
    if (m_server->engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(calleeUserId, roomId).isNull()) {
        qWarning().noquote().nospace() << "Call refused: the callee is no member of the room" << "\n  callId: "
                                       << callManagerCallIdText(callId) << "\n  caller: " << session->userId()
                                       << ", session: " << callManagerSessionText(session->userSessionId())
                                       << "\n  callee: " << calleeUserId << ", room: " << roomId << "\n";
        return StartResult::CalleeNotInRoom;
    }
    // Built before anybody is reached, as the events and pushes read their values from it. The
    // start time is from the steady clock because endUnansweredCalls compares it with that clock.
    const Call call(callId, roomId, CallParty(session->userId(), session->userSessionId()), calleeUserId,
                    GreenTimer::threadSteadyClockNow());
    bool isReached = false;
    QList<UserSession *> pushedSessions;
    // A device no push can reach never learns of the call: it would ring
    // for nobody until its time-out.
    PushNotificationSender *pushes = m_server->pushNotificationSender();
    // Each session gets the event if it has a connection, and is a candidate for a push only if it
    // has none. The pushes wait until after the loop, so that the limiter is asked once per call
    // and not once per device.
    for (UserSession *calleeSession : m_server->userSessionPool()->userSessionsByUserId(calleeUserId)) {
        // Shut out by its user's change: it could not take the call, and
        // hears nothing more of his rooms.
        if (calleeSession->isEnding())
            continue;
        if (sendIncomingCallEvent(call, calleeSession))
            isReached = true;
        else if (pushes && !calleeSession->voIpDeviceToken().isEmpty()
                 && pushes->canReach(calleeSession->pushNotificationTarget()))
            pushedSessions.append(calleeSession);
    }
    // A refused push does not undo a ring: if another session got the event, the call still goes
    // on.
    if (!pushedSessions.isEmpty() && sendIncomingCallPushNotifications(call, pushedSessions, pushes))
        isReached = true;
    if (!isReached)
        return StartResult::CalleeNotReached;
    // Appending last keeps a call that reached nobody out of the list, where it would hold its id
    // and count towards the caller's limit.
    m_calls.append(call);
    return StartResult::Ringing;
}

bool CallManager::acceptCall(UserSession *session, const QByteArray &callId)
{
    qDebug().noquote().nospace() << "Accept call request received" << "\n  callId: " << callManagerCallIdText(callId)
                                 << "\n  callee: " << session->userId()
                                 << ", session: " << callManagerSessionText(session->userSessionId()) << "\n";
    const qsizetype index = indexOfCall(callId);
    if (index < 0)
        return false;
    // The reference stays good to the end of the method, since nothing below adds or removes
    // calls; ended ones are only marked.
    Call &call = m_calls[index];
    // The check is by user, not by session: whichever session of the callee accepts first takes
    // the call, even one that was not rung.
    if (session->userId() != call.callee().userId()) {
        qWarning().noquote().nospace() << "Accept refused: the session's user is not the callee" << "\n  callId: "
                                       << callManagerCallIdText(callId) << "\n  userId: " << session->userId()
                                       << ", session: " << callManagerSessionText(session->userSessionId()) << "\n";
        return false;
    }
    if (call.state() == CallState::Ringing) {
        // The caller is told first, as the result decides the rest: only with a connection to the
        // caller's session does the call become accepted.
        if (sendCallAcceptedEvent(call)) {
            sendCallEndedEventToUser(session->userId(), session->userSessionId(), callId,
                                     CallEndReason::AnsweredElsewhere);
            call.setAccepted(session->userSessionId());
        } else {
            // The caller is gone: the callee's other devices would ring on,
            // as nothing else ends the call for them.
            sendCallEndedEventToUser(session->userId(), session->userSessionId(), callId, CallEndReason::Canceled);
            call.setEnded();
        }
    }
    // A second accept of the session that took the call is answered as the
    // first; another session of the callee, whose accept crossed that one,
    // was told the call was answered elsewhere, and has not taken it.
    return call.state() == CallState::Accepted && call.callee().userSessionId() == session->userSessionId();
}

bool CallManager::endCall(UserSession *session, const QByteArray &callId)
{
    qDebug().noquote().nospace() << "End call command received" << "\n  callId: " << callManagerCallIdText(callId)
                                 << "\n  userId: " << session->userId()
                                 << ", session: " << callManagerSessionText(session->userSessionId()) << "\n";
    const qsizetype index = indexOfCall(callId);
    if (index < 0) {
        qDebug().noquote().nospace() << "Call not found" << "\n  callId: " << callManagerCallIdText(callId) << "\n";
        // An ended call answers true until the tick removes it, and an unknown id must give the
        // same answer afterwards, so that a late or repeated end does not depend on the timer.
        return true;
    }
    Call &call = m_calls[index];
    // Any session of the caller's user counts as the caller here, not only the one that placed the
    // call.
    const bool isCaller = session->userId() == call.caller().userId();
    if (!isCaller && session->userId() != call.callee().userId()) {
        qWarning().noquote().nospace() << "End refused: the session's user is no party of the call" << "\n  callId: "
                                       << callManagerCallIdText(callId) << "\n  userId: " << session->userId()
                                       << ", session: " << callManagerSessionText(session->userSessionId()) << "\n";
        return false;
    }
    switch (call.state()) {
    case CallState::Ringing:
        endRingingCall(call, session);
        break;
    case CallState::Accepted:
        // Only the other party's session in the call is told: the callee's remaining sessions
        // stopped ringing when the call was accepted.
        sendCallEndedEvent(isCaller ? call.callee().userSessionId() : call.caller().userSessionId(), callId,
                           CallEndReason::RemoteEnded);
        call.setEnded();
        break;
    // The parties were told when the call ended, so a second end sends nothing and still succeeds.
    case CallState::Ended:
        break;
    }
    return true;
}

// Also finds a call that has ended but was not yet removed, so the caller has to look at its
// state.
const Call *CallManager::findCall(const QByteArray &callId) const
{
    const qsizetype index = indexOfCall(callId);
    return index < 0 ? nullptr : &m_calls.at(index);
}

qsizetype CallManager::indexOfCall(const QByteArray &callId) const
{
    // The first match is the only one, because startCall refuses an id that is still in the list.
    for (qsizetype i = 0; i < m_calls.size(); ++i) {
        if (m_calls.at(i).callId() == callId)
            return i;
    }
    return -1;
}

int CallManager::callCountOfUserSession(const QByteArray &userSessionId) const
{
    int count = 0;
    for (const Call &call : m_calls) {
        // Ended calls that wait for the tick do not count. A ringing call counts for the caller's
        // session alone, as the callee's session is not set before the accept.
        if (call.state() != CallState::Ended && call.isPartyUserSession(userSessionId))
            ++count;
    }
    return count;
}

bool CallManager::sendIncomingCallEvent(const Call &call, UserSession *calleeSession)
{
    // False sends startCall on to the push for this session. True means that the event was handed
    // to a connection, not that the client has seen it.
    TcpConnection *connection = firstConnectionOfUserSession(calleeSession->userSessionId());
    if (!connection)
        return false;
    connection->sendToClient(
        client_server_protocol::IncomingCallEvent(call.callId(), call.roomId(), call.caller().userId()));
    qDebug().noquote().nospace() << "Incoming call event sent" << "\n  callId: " << callManagerCallIdText(call.callId())
                                 << "\n  caller: " << call.caller().userId()
                                 << ", session: " << callManagerSessionText(call.caller().userSessionId())
                                 << "\n  callee: " << call.callee().userId()
                                 << ", session: " << callManagerSessionText(calleeSession->userSessionId()) << "\n";
    return true;
}

bool CallManager::sendIncomingCallPushNotifications(const Call &call, const QList<UserSession *> &calleeSessions,
                                                    PushNotificationSender *pushes)
{
    // Takes one pair of caller and callee, however many devices follow: a callee with three
    // devices uses up one. An empty result means that the limiter refused the pair.
    if (m_pushPairs.take(call.caller().userId(), FlatSet<qint64>{call.callee().userId()}).list().isEmpty()) {
        // The limiter logged why; one line per call of a loop need not reach the log.
        qDebug().noquote().nospace() << "Call push skipped" << "\n  callId: " << callManagerCallIdText(call.callId())
                                     << "\n  caller: " << call.caller().userId()
                                     << "\n  callee: " << call.callee().userId() << "\n";
        return false;
    }
    // The devices count as reached whether or not the services take the pushes.
    for (UserSession *calleeSession : calleeSessions)
        pushes->sendVoIp(call.callId(), call.roomId(), call.caller().userId(), calleeSession->pushNotificationTarget());
    return true;
}

// False when the caller's session has no connection, which acceptCall takes as the caller being
// gone.
bool CallManager::sendCallAcceptedEvent(const Call &call)
{
    TcpConnection *connection = firstConnectionOfUserSession(call.caller().userSessionId());
    if (!connection)
        return false;
    connection->sendToClient(client_server_protocol::CallAcceptedEvent(call.callId()));
    qDebug().noquote().nospace() << "Call accepted event sent" << "\n  callId: " << callManagerCallIdText(call.callId())
                                 << "\n  caller: " << call.caller().userId()
                                 << ", session: " << callManagerSessionText(call.caller().userSessionId())
                                 << "\n  callee: " << call.callee().userId() << "\n";
    return true;
}

void CallManager::sendCallEndedEvent(const QByteArray &userSessionId, const QByteArray &callId, CallEndReason reason)
{
    // Both outcomes log the same fields; only the level and the first line differ.
    const auto logEnd = [&](QDebug log, const char *what) {
        log.noquote().nospace() << what << "\n  callId:  " << callManagerCallIdText(callId)
                                << "\n  reason:  " << reason.name()
                                << "\n  session: " << callManagerSessionText(userSessionId) << "\n";
    };
    TcpConnection *connection = firstConnectionOfUserSession(userSessionId);
    // The event is dropped and not kept for later. The methods that call this change the call's
    // state all the same, so a lost connection cannot keep a call alive.
    if (!connection) {
        logEnd(qWarning(), "Unable to send CallEndedEvent (connection not found)");
        return;
    }
    connection->sendToClient(client_server_protocol::CallEndedEvent(callId, reason));
    logEnd(qDebug(), "Call ended event sent");
}

void CallManager::sendCallEndedEventToUser(qint64 userId, const QByteArray &exceptUserSessionId,
                                           const QByteArray &callId, CallEndReason reason)
{
    // Goes through the user's sessions as they are now, not those that were rung: one that
    // appeared since gets the event too. With an empty exception no session that has an id is left
    // out.
    for (const UserSession *session : m_server->userSessionPool()->userSessionsByUserId(userId)) {
        if (session->userSessionId() != exceptUserSessionId)
            sendCallEndedEvent(session->userSessionId(), callId, reason);
    }
}

TcpConnection *CallManager::firstConnectionOfUserSession(const QByteArray &userSessionId) const
{
    // A session may have several connections, and the event goes to the first alone. With none,
    // value(0) gives null, which the senders test for.
    return m_server->tcpConnectionPool()->connectionsByUserSessionId(userSessionId).value(0);
}

void CallManager::endRingingCall(Call &call, UserSession *session)
{
    if (session->userId() == call.caller().userId()) {
        // No session of the callee has answered yet, so all of them are told to stop ringing.
        sendCallEndedEventToUser(call.callee().userId(), QByteArray(), call.callId(), CallEndReason::Canceled);
    } else {
        // The declining session is left out because it asked for the end itself; the others learn
        // that the call was declined on another device.
        sendCallEndedEventToUser(session->userId(), session->userSessionId(), call.callId(),
                                 CallEndReason::DeclinedElsewhere);
        sendCallEndedEvent(call.caller().userSessionId(), call.callId(), CallEndReason::Declined);
    }
    // Marked and not removed, because endCall still holds a reference into the list.
    call.setEnded();
}

void CallManager::endUnansweredCalls()
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    for (qsizetype i = 0; i < m_calls.size();) {
        const Call &call = m_calls.at(i);
        // The limit itself still rings: a call placed at 10000 is kept at 70000 and ended by the
        // first tick after that.
        if (call.state() != CallState::Ringing || call.startTime() + RingTimeoutInMillis >= now) {
            ++i;
            continue;
        }
        sendCallEndedEvent(call.caller().userSessionId(), call.callId(), CallEndReason::Unanswered);
        sendCallEndedEventToUser(call.callee().userId(), QByteArray(), call.callId(), CallEndReason::Unanswered);
        // Removed only after both sends, which read the call through a reference into the list.
        // The index stays, as the next call has moved into this place.
        m_calls.removeAt(i);
    }
}

void CallManager::onTimer()
{
    endUnansweredCalls();
    // Time-outs are gone by now; this clears the calls that requests or lost sessions marked as
    // ended, and frees their ids.
    m_calls.removeIf([](const Call &call) { return call.state() == CallState::Ended; });
}

void CallManager::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // Its calls would otherwise stay in the list for good: only the parties
    // or the ring time-out end them.
    const QByteArray &userSessionId = session->userSessionId();
    // Calls are only marked here, so the list does not change its size under the loop.
    for (Call &call : m_calls) {
        if (call.state() == CallState::Ended || !call.isPartyUserSession(userSessionId))
            continue;
        qDebug().noquote().nospace() << "Call ended with a session of a party" << "\n  callId: "
                                     << callManagerCallIdText(call.callId())
                                     << "\n  session: " << callManagerSessionText(userSessionId) << "\n";
        if (call.state() == CallState::Ringing) {
            // While the call rings, only the caller's session can match, so this is the caller
            // leaving. The exception matters just when a user calls himself: the session that goes
            // away gets no event.
            sendCallEndedEventToUser(call.callee().userId(), userSessionId, call.callId(), CallEndReason::Canceled);
        } else {
            // The call is accepted, so both session ids are known and the event goes to the one
            // that remains.
            const bool isCaller = call.caller().userSessionId() == userSessionId;
            sendCallEndedEvent(isCaller ? call.callee().userSessionId() : call.caller().userSessionId(), call.callId(),
                               CallEndReason::RemoteEnded);
        }
        call.setEnded();
    }
}
