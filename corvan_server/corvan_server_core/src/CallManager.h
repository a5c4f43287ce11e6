#pragma once

#include "Call.h"
#include "UserPairLimiter.h"
#include "client_server_protocol/CallEndReason.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class CorvanServer;
class GreenTimer;
class PushNotificationSender;
class TcpConnection;
class UserSession;

// Keeps the one-to-one calls that clients place through the server and
// tells every session concerned what happens to them: rings the callee's
// sessions (or pushes to a device without a connection), reports the
// answer to the caller, ends calls on request, when they ring too long, and
// when a session that takes part in them ends. Carries no media. Main
// thread only.
//
// Only the parties act on a call: the callee's user accepts, the caller's
// or the callee's user ends, and a call id in use is refused. Log lines
// name sessions by the hex of their id hash.
class CallManager : public QObject
{
    Q_OBJECT

public:
    // A call that still rings after this long on the steady clock is ended
    // at the next tick.
    static constexpr qint64 RingTimeoutInMillis = 60000;
    static constexpr qint64 TickIntervalInMillis = 1000;
    // How many calls one session may place or take part in at a time, so
    // that no client fills the list.
    static constexpr int MaxCallsPerUserSession = 8;
    // A caller reaches a callee's devices without a connection by one VoIP
    // push in this long at most: a loop of calls and cancels would
    // otherwise fill the push queue that every user shares.
    static constexpr qint64 PushIntervalInMillis = 5000;
    // Pairs of caller and callee remembered within the interval, whole
    // server; past them a call reaches no device by a push.
    static constexpr qsizetype MaxRecentPushPairs = 100000;
    // Callees one caller reaches by a push within the interval: as many as
    // a session may have calls, so that a caller in a large room cannot
    // push to its members in turn.
    static constexpr qsizetype MaxPushedCalleesPerCaller = MaxCallsPerUserSession;

    // The server is also the parent; its session pool must exist.
    explicit CallManager(CorvanServer *server);

    enum class StartResult {
        Ringing,
        CallIdInUse,
        // The session takes part in MaxCallsPerUserSession calls already.
        TooManyCalls,
        CalleeNotInRoom,
        // No session of the callee has a connection, or a VoIP device token
        // and a device a push can reach now, or the caller pushed to the
        // callee (or to MaxPushedCalleesPerCaller callees) within
        // PushIntervalInMillis.
        CalleeNotReached,
    };

    // Rings every session of the callee, who must be a member of the room.
    // Only a call that reached at least one session is kept; any other
    // result rings nobody.
    StartResult startCall(UserSession *session, const QByteArray &callId, qint64 roomId, qint64 calleeUserId);
    // True when the call is accepted afterwards, by this session. A session
    // of another user than the callee, or another session of the callee
    // once one took the call, gets false and changes nothing.
    bool acceptCall(UserSession *session, const QByteArray &callId);
    // Ends, cancels or declines. False, with nothing changed, only for a
    // session of neither party's user; an unknown or ended call is true.
    bool endCall(UserSession *session, const QByteArray &callId);

    // Ringing, accepted and ended-since-the-last-tick calls, in the order
    // they were placed.
    const QList<Call> &calls() const { return m_calls; }
    // Null when no call has the id; valid until the calls change.
    const Call *findCall(const QByteArray &callId) const;

private:
    qsizetype indexOfCall(const QByteArray &callId) const;
    int callCountOfUserSession(const QByteArray &userSessionId) const;
    bool sendIncomingCallEvent(const Call &call, UserSession *calleeSession);
    // One push to each session, unless the caller pushed to the callee
    // within PushIntervalInMillis; true when pushed.
    bool sendIncomingCallPushNotifications(const Call &call, const QList<UserSession *> &calleeSessions,
                                           PushNotificationSender *pushes);
    bool sendCallAcceptedEvent(const Call &call);
    void sendCallEndedEvent(const QByteArray &userSessionId, const QByteArray &callId,
                            client_server_protocol::CallEndReason reason);
    // Every session of the user but the one given, in the pool's order.
    void sendCallEndedEventToUser(qint64 userId, const QByteArray &exceptUserSessionId, const QByteArray &callId,
                                  client_server_protocol::CallEndReason reason);
    TcpConnection *firstConnectionOfUserSession(const QByteArray &userSessionId) const;
    void endRingingCall(Call &call, UserSession *session);
    void endUnansweredCalls();
    void onTimer();
    void onUserSessionIsAboutToBeDestroyed(UserSession *session);

    CorvanServer *const m_server;
    QList<Call> m_calls;
    GreenTimer *m_timer;
    UserPairLimiter m_pushPairs;
};
