/*
 * Runs a CallManager inside a test server and checks its answers, the call events each client
 * receives, the pushes recorded and the state a call is left in. CallManagerScene sets up users,
 * sessions and connected clients on a frozen clock, so time passes only where a test moves it. The
 * scenario table writes its calls as short step strings, which run() replays against the manager;
 * the events are then compared as text, client by client. Other tests call the manager directly to
 * reach push limits, refusal reasons, the bound on calls and the log. Each test run builds a scene
 * of its own, so calls and recorded pushes never carry over from one row to the next.
 */
#include "CallManager.h"

#include "LogCapture.h"
#include "RecordingPushNotificationSender.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/CallEndedEvent.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace client_server_protocol;

namespace {

// Two bytes, shown as "0aff" in the debug text of the events. The expected texts below spell it
// out, so the two must change together.
const QByteArray CallManagerCallId = QByteArray::fromHex("0aff");
constexpr qint64 CallManagerRoomId = 10;
constexpr qint64 CallManagerCallerUserId = 1;
constexpr qint64 CallManagerCalleeUserId = 2;

// Only these types are asked for when events are compared, so whatever else a client receives does
// not disturb the expected lists.
const QList<NetworkMessageType> CallManagerEventTypes = {NetworkMessageType::IncomingCallEvent,
                                                         NetworkMessageType::CallAcceptedEvent,
                                                         NetworkMessageType::CallEndedEvent};

// Takes what findCall() returns, so null is an ordinary input: it stands for a call that never
// came about as well as for one already removed.
QString callManagerStateName(const Call *call)
{
    if (!call)
        return QStringLiteral("gone");
    switch (call->state()) {
    case CallState::Ringing:
        return QStringLiteral("Ringing");
    case CallState::Accepted:
        return QStringLiteral("Accepted");
    case CallState::Ended:
        return QStringLiteral("Ended");
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a new state is not handled above.
    return QString();
}

// A server with a recording push sender while it lives, whose timers go
// by a frozen clock. The caller, user 1, has session A: an Android device
// that stays without a connection. The callee, user 2, has the desktop
// sessions B1 and B2; user 3, a stranger to the calls and to the room, has
// C. User 4, a member of the room, has no session. Each session has a
// client of its own.
struct CallManagerScene
{
    // Members are built in this order and destroyed in reverse: the recording sender is installed
    // before the server is built and goes after it. Moving it below the server would break that.
    RecordingPushNotificationSender::Installation installation;
    ServerFixture f;
    // Plain pointers the scene does not own. The "close" step deletes a session and leaves its
    // entry behind, so no later step may name that session.
    std::map<QString, UserSession *> sessions;
    // A std::map is walked in key order, which gives the order A, B1, B2, C that the expected
    // event lists follow.
    std::map<QString, ServerFixture::Client> clients;

    CallManagerScene()
    {
        for (qint64 userId : {1, 2, 3, 4})
            f.addUser(userId);
        // User 3 is left out on purpose: the rows about a stranger rest on it.
        f.addRoom(CallManagerRoomId, {1, 2, 4});
        // Frozen before any call starts, so that a ring time such as 60,000 ms can be hit to the
        // millisecond.
        f.freezeClock();
        sessions["A"] = f.createSession(CallManagerCallerUserId, ClientType::Android, QStringLiteral("token-a"));
        sessions["B1"] = f.createSession(CallManagerCalleeUserId);
        sessions["B2"] = f.createSession(CallManagerCalleeUserId);
        sessions["C"] = f.createSession(3);
        for (const auto &[name, session] : sessions)
            clients[name] = f.connect(session);
    }

    CallManager *manager() const { return f.server->callManager(); }

    // Lets the clock move on and waits for the manager's next tick.
    void tick(qint64 milliseconds)
    {
        // Finds the timer as a child object of the manager and watches it before the clock moves;
        // wait() then runs the event loop until it fires. A failing QVERIFY leaves only this
        // helper: the test is marked as failed, but the caller goes on.
        QSignalSpy spy(manager()->findChild<GreenTimer *>(), &GreenTimer::timeout);
        f.advanceClock(milliseconds);
        QVERIFY(spy.wait(TlsTestClient::Wait));
    }

    // "start A", "accept B2", "end C": the call of CallManagerCallId, with
    // what the manager answers; "tick 60000"; "close A" ends the session;
    // "drop A" ends its connection alone; "ending B1" starts the session's
    // end, as a change of its user's password does, due after the test.
    QList<bool> run(const QStringList &steps)
    {
        // Holds one entry for each start, accept and end, and none for the other verbs: "start A",
        // "accept B2", "tick 120000" gives two results, not three.
        QList<bool> results;
        for (const QString &step : steps) {
            // "accept B2" splits at the space into the verb "accept" and the argument "B2".
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString argument = step.section(QLatin1Char(' '), 1, 1);
            // Any outcome other than Ringing becomes false here, so a row cannot tell one refusal
            // from another; refusedCalls() checks the reasons. The callee is user 2 whoever
            // starts. at() throws on an unknown session name, where [] would quietly add a null
            // session.
            if (verb == QLatin1String("start"))
                results.append(manager()->startCall(sessions.at(argument), CallManagerCallId, CallManagerRoomId,
                                                    CallManagerCalleeUserId)
                               == CallManager::StartResult::Ringing);
            else if (verb == QLatin1String("accept"))
                results.append(manager()->acceptCall(sessions.at(argument), CallManagerCallId));
            else if (verb == QLatin1String("end"))
                results.append(manager()->endCall(sessions.at(argument), CallManagerCallId));
            else if (verb == QLatin1String("tick"))
                tick(argument.toLongLong());
            else if (verb == QLatin1String("close"))
                delete sessions.at(argument);
            else if (verb == QLatin1String("ending"))
                sessions.at(argument)->end(3600 * 1000);
            else if (verb == QLatin1String("drop"))
                ServerFixture::disconnect(clients.at(argument));
            else
                qFatal("unknown step %s", qPrintable(step));
        }
        return results;
    }

    // The call events each client received, as "B1: <debug text>", client by
    // client; a client is asked for as many as expected and a little more.
    QStringList events(const QStringList &expected)
    {
        return ServerFixture::receivedTexts(clients, CallManagerEventTypes, expected);
    }
};

QString callManagerIncoming(const QString &client)
{
    // Room 10 and caller 1 are written out rather than taken from the constants, so the text fits
    // only calls that user 1 places in room 10 under the shared call id.
    return client + QStringLiteral(": IncomingCallEvent[m_callId=0aff, m_roomId=10, m_callerUserId=1]");
}

QString callManagerEnded(const QString &client, const char *reason)
{
    // For "B1" and "Canceled" this gives "B1: CallEndedEvent[m_callId=0aff, m_reason=Canceled]".
    // The reason is filled in before the client's name is put in front.
    return client + QStringLiteral(": CallEndedEvent[m_callId=0aff, m_reason=%1]").arg(QLatin1String(reason));
}

// Fixed to client A, since in the rows where a call is accepted A is the one who placed it.
const QString CallManagerAccepted = QStringLiteral("A: CallAcceptedEvent[m_callId=0aff]");

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data; slots
// without such a partner run once.
class CallManagerTest : public QObject
{
    Q_OBJECT

private slots:
    // Steps on the call, what the manager answers, the events of each
    // client (listed client by client: A, B1, B2, C), the call's state
    // afterwards and after one more tick a second later: an ended call is
    // gone then.
    void calls_data()
    {
        // Column names and types must match the QFETCH lines of calls() exactly, and each row
        // streams its values in this order.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("results");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("afterTick");

        const QString b1Rung = callManagerIncoming("B1");
        const QString b2Rung = callManagerIncoming("B2");
        // The caller gets no event for his own call: the true from startCall() is all he hears.
        // One second more is far below the ring limit, so the state stays Ringing.
        QTest::newRow("every callee session rung") << QStringList{"start A"} << QList<bool>{true}
                                                   << QStringList{b1Rung, b2Rung} << "Ringing" << "Ringing";
        // B2 gets no event for its own accept, as the answer tells it. The list goes by client and
        // not by time, which is why A's event stands before the ringing that came first.
        QTest::newRow("B2 accepts: the caller is told, B1 answered elsewhere")
            << QStringList{"start A", "accept B2"} << QList<bool>{true, true}
            << QStringList{CallManagerAccepted, b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung}
            << "Accepted" << "Accepted";
        // A repeat by the session that took the call is answered with true again, yet A hears of
        // the accept once.
        QTest::newRow("a second accept changes nothing")
            << QStringList{"start A", "accept B2", "accept B2"} << QList<bool>{true, true, true}
            << QStringList{CallManagerAccepted, b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung}
            << "Accepted" << "Accepted";
        // Its accept crossed B2's: told the call was answered elsewhere, B1
        // has not taken it.
        QTest::newRow("the callee's other session accepts once the call is taken")
            << QStringList{"start A", "accept B2", "accept B1"} << QList<bool>{true, true, false}
            << QStringList{CallManagerAccepted, b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung}
            << "Accepted" << "Accepted";
        // The refusal leaves the call as it was: both callee sessions ring on and nobody is told.
        QTest::newRow("a stranger cannot accept") << QStringList{"start A", "accept C"} << QList<bool>{true, false}
                                                  << QStringList{b1Rung, b2Rung} << "Ringing" << "Ringing";
        QTest::newRow("the caller cannot accept") << QStringList{"start A", "accept A"} << QList<bool>{true, false}
                                                  << QStringList{b1Rung, b2Rung} << "Ringing" << "Ringing";
        // The call ends: B1 hears it in its answer, B2 would ring on.
        QTest::newRow("the caller's connection lost before the accept")
            << QStringList{"start A", "drop A", "accept B1"} << QList<bool>{true, false}
            << QStringList{b1Rung, b2Rung, callManagerEnded("B2", "Canceled")} << "Ended" << "gone";
        // Ending a call that still rings reaches all rung sessions as Canceled, while A, who did
        // it, has the answer alone.
        QTest::newRow("the caller cancels")
            << QStringList{"start A", "end A"} << QList<bool>{true, true}
            << QStringList{b1Rung, callManagerEnded("B1", "Canceled"), b2Rung, callManagerEnded("B2", "Canceled")}
            << "Ended" << "gone";
        // One session declines for the whole user: the call is over, and B2 learns with a reason
        // of its own that it was declined elsewhere.
        QTest::newRow("B1 declines")
            << QStringList{"start A", "end B1"} << QList<bool>{true, true}
            << QStringList{callManagerEnded("A", "Declined"), b1Rung, b2Rung, callManagerEnded("B2", "DeclinedElsewhere")}
            << "Ended" << "gone";
        QTest::newRow("a stranger cannot decline") << QStringList{"start A", "end C"} << QList<bool>{true, false}
                                                   << QStringList{b1Rung, b2Rung} << "Ringing" << "Ringing";
        // Once accepted, the same step by A gives RemoteEnded instead of Canceled, and to B2
        // alone. B1 left the call with AnsweredElsewhere and hears no second end.
        QTest::newRow("the caller hangs up")
            << QStringList{"start A", "accept B2", "end A"} << QList<bool>{true, true, true}
            << QStringList{CallManagerAccepted, b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung,
                           callManagerEnded("B2", "RemoteEnded")}
            << "Ended" << "gone";
        // The mirror image: now A is the remote side, and B2, which hung up, gets no event.
        QTest::newRow("the callee hangs up")
            << QStringList{"start A", "accept B2", "end B2"} << QList<bool>{true, true, true}
            << QStringList{CallManagerAccepted, callManagerEnded("A", "RemoteEnded"), b1Rung,
                           callManagerEnded("B1", "AnsweredElsewhere"), b2Rung}
            << "Ended" << "gone";
        QTest::newRow("a stranger cannot hang up")
            << QStringList{"start A", "accept B2", "end C"} << QList<bool>{true, true, false}
            << QStringList{CallManagerAccepted, b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung}
            << "Accepted" << "Accepted";
        // The second end finds the call still there in state Ended and answers true without
        // sending anything.
        QTest::newRow("ended twice, told once")
            << QStringList{"start A", "end A", "end A"} << QList<bool>{true, true, true}
            << QStringList{b1Rung, callManagerEnded("B1", "Canceled"), b2Rung, callManagerEnded("B2", "Canceled")}
            << "Ended" << "gone";
        // Ending what is not there counts as success, so an end that comes late is no error for
        // its client.
        QTest::newRow("an unknown call ends quietly") << QStringList{"end A"} << QList<bool>{true} << QStringList()
                                                      << "gone" << "gone";
        // Neither a repeat by A nor an attempt by another user replaces the call in progress, and
        // B1 and B2 are rung once.
        QTest::newRow("a call id in use is refused")
            << QStringList{"start A", "start A", "start C"} << QList<bool>{true, false, false}
            << QStringList{b1Rung, b2Rung} << "Ringing" << "Ringing";
        // The limit must be exceeded, not just reached: at exactly 60,000 ms the call rings on.
        // The further tick of the test brings it to 61,000 ms and removes it; the events were read
        // before that, so no Unanswered is listed.
        QTest::newRow("ringing 60,000 ms: still ringing, unanswered a tick later") << QStringList{"start A", "tick 60000"} << QList<bool>{true}
                                                          << QStringList{b1Rung, b2Rung} << "Ringing" << "gone";
        // One millisecond past the limit. Unlike a call that a session ended, this one is never
        // seen as Ended afterwards, and the caller is told as well.
        QTest::newRow("ringing 60,001 ms: unanswered and gone in the same tick")
            << QStringList{"start A", "tick 60001"} << QList<bool>{true}
            << QStringList{callManagerEnded("A", "Unanswered"), b1Rung, callManagerEnded("B1", "Unanswered"), b2Rung,
                           callManagerEnded("B2", "Unanswered")}
            << "gone" << "gone";
        // 120,000 ms is twice the ring limit, so a limit still applied after the accept would
        // show.
        QTest::newRow("an accepted call has no time limit")
            << QStringList{"start A", "accept B2", "tick 120000"} << QList<bool>{true, true}
            << QStringList{CallManagerAccepted, b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung}
            << "Accepted" << "Accepted";
        // The outcome for the callee matches a cancel by the caller. A's client is taken out
        // before the events are read, so A has no line.
        QTest::newRow("the caller's session ends while ringing")
            << QStringList{"start A", "close A"} << QList<bool>{true}
            << QStringList{b1Rung, callManagerEnded("B1", "Canceled"), b2Rung, callManagerEnded("B2", "Canceled")}
            << "Ended" << "gone";
        QTest::newRow("the caller's session ends in the call")
            << QStringList{"start A", "accept B2", "close A"} << QList<bool>{true, true}
            << QStringList{b1Rung, callManagerEnded("B1", "AnsweredElsewhere"), b2Rung,
                           callManagerEnded("B2", "RemoteEnded")}
            << "Ended" << "gone";
        // A hears the same as if B2 had hung up. What B2 itself received is not compared, since
        // its client is taken out.
        QTest::newRow("the accepting session ends in the call")
            << QStringList{"start A", "accept B2", "close B2"} << QList<bool>{true, true}
            << QStringList{CallManagerAccepted, callManagerEnded("A", "RemoteEnded"), b1Rung,
                           callManagerEnded("B1", "AnsweredElsewhere")}
            << "Ended" << "gone";
        // B1's ringing is missing from the list only because its client is taken out; the call
        // goes on for B2.
        QTest::newRow("a rung session that ends changes nothing")
            << QStringList{"start A", "close B1"} << QList<bool>{true} << QStringList{b2Rung} << "Ringing" << "Ringing";
        // The end is due an hour later on a frozen clock, so B1 is still connected when the call
        // starts and is passed over all the same.
        QTest::newRow("an ending session is not rung")
            << QStringList{"ending B1", "start A"} << QList<bool>{true} << QStringList{b2Rung} << "Ringing" << "Ringing";
        // With both sessions passed over nobody is left to ring: the start fails and no call is
        // kept, hence "gone" even before the tick.
        QTest::newRow("a callee of ending sessions alone is not reached")
            << QStringList{"ending B1", "ending B2", "start A"} << QList<bool>{false} << QStringList() << "gone"
            << "gone";
    }
    void calls()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, results);
        QFETCH(QStringList, events);
        QFETCH(QString, state);
        QFETCH(QString, afterTick);

        CallManagerScene scene;
        QCOMPARE(scene.run(steps), results);
        // The client of a deleted session must go before the events are read, or its earlier
        // ringing would turn up as lines no row expects. A client that was merely dropped stays in
        // the map.
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("close ")))
                scene.clients.erase(step.section(QLatin1Char(' '), 1, 1));
        }
        // Events and state are read before the clock moves again, so what the last tick sends
        // cannot mix into them.
        QCOMPARE(scene.events(events), events);
        QCOMPARE(callManagerStateName(scene.manager()->findCall(CallManagerCallId)), state);

        // Shows that an ended call is cleared away one tick later while a live one stays. Events
        // of this tick are not checked.
        scene.tick(CallManager::TickIntervalInMillis);
        QCOMPARE(callManagerStateName(scene.manager()->findCall(CallManagerCallId)), afterTick);
    }

    // A session without a connection is reached by a VoIP push when it has
    // a token, is not ending and its device is one a push can reach now; a
    // callee reached by nobody gets no call. The push goes to the token that
    // made the session reachable: an Android device's calls come on its
    // client device token.
    void sessionsWithoutConnection_data()
    {
        // The type travels through the table as an int and is turned back with
        // ClientType::fromInt().
        QTest::addColumn<int>("clientType");
        QTest::addColumn<QString>("clientDeviceToken");
        QTest::addColumn<QString>("voIpDeviceToken");
        QTest::addColumn<bool>("isEnding");
        QTest::addColumn<bool>("isConnected");
        // Sets what the recording sender claims about reaching devices. It is independent of the
        // tokens: a session can have the right one and still be out of reach.
        QTest::addColumn<bool>("isReachable");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("pushes");
        QTest::addColumn<QString>("pushedToken");
        QTest::addColumn<int>("incomingCalls");

        // The recorded text names the room, the caller and the callee, in that order.
        const QStringList pushed{QStringLiteral("voip in 10 from 1 to 4")};
        // Both ways are used side by side: the connected session gets the event, the other one the
        // push.
        QTest::newRow("one connected, one pushed")
            << int(ClientType::iOS) << "" << "voip" << false << true << true << true << pushed << "voip" << 1;
        QTest::newRow("pushed alone") << int(ClientType::iOS) << "" << "voip" << false << false << true << true << pushed
                                      << "voip" << 0;
        // On iOS the client device token does not help a call: without a VoIP token nothing is
        // pushed and the start fails.
        QTest::newRow("reached by nobody") << int(ClientType::iOS) << "device" << "" << false << false << true << false
                                           << QStringList() << "" << 0;
        // The ending session has a token and gets no push; the call comes about through the
        // connected one alone.
        QTest::newRow("ending, one connected")
            << int(ClientType::iOS) << "" << "voip" << true << true << true << true << QStringList() << "" << 1;
        QTest::newRow("ending alone") << int(ClientType::iOS) << "" << "voip" << true << false << true << false
                                      << QStringList() << "" << 0;
        // Pushes off or no credentials: nothing would tell the device, and
        // the caller would hear it ring.
        QTest::newRow("unreachable alone") << int(ClientType::iOS) << "" << "voip" << false << false << false << false
                                           << QStringList() << "" << 0;
        // A sender that reaches nothing does not stop a call that a connected session can take.
        QTest::newRow("unreachable, one connected")
            << int(ClientType::iOS) << "" << "voip" << false << true << false << true << QStringList() << "" << 1;
        QTest::newRow("Android, client device token alone")
            << int(ClientType::Android) << "device" << "" << false << false << true << true << pushed << "device" << 0;
        // With both tokens set, the push must still carry "device"; the VoIP token is passed over.
        QTest::newRow("Android, another VoIP token set")
            << int(ClientType::Android) << "device" << "voip" << false << false << true << true << pushed << "device"
            << 0;
        // The reverse of the iOS rows: here a VoIP token alone leaves the session unreached.
        QTest::newRow("Android without a client device token")
            << int(ClientType::Android) << "" << "voip" << false << false << true << false << QStringList() << "" << 0;
    }
    void sessionsWithoutConnection()
    {
        QFETCH(int, clientType);
        QFETCH(QString, clientDeviceToken);
        QFETCH(QString, voIpDeviceToken);
        QFETCH(bool, isEnding);
        QFETCH(bool, isConnected);
        QFETCH(bool, isReachable);
        QFETCH(bool, result);
        QFETCH(QStringList, pushes);
        QFETCH(QString, pushedToken);
        QFETCH(int, incomingCalls);

        CallManagerScene scene;
        // Set after the scene has installed its sender and before the call starts, as reachability
        // counts at the time of the call.
        RecordingPushNotificationSender::last()->isReaching = isReachable;
        scene.f.addUser(4);
        // User 4 is in the room and has no session in the scene, so the row alone decides how he
        // can be reached.
        UserSession *withoutConnection = scene.f.createSession(4, ClientType::fromInt(clientType), clientDeviceToken);
        withoutConnection->setVoIpDeviceToken(voIpDeviceToken);
        // An hour ahead on a frozen clock: the session is marked as ending but still exists when
        // the call starts.
        if (isEnding)
            withoutConnection->end(3600 * 1000);
        ServerFixture::Client connected;
        if (isConnected)
            connected = scene.f.connect(scene.f.createSession(4));

        QCOMPARE(scene.manager()->startCall(scene.sessions.at("A"), CallManagerCallId, CallManagerRoomId, 4)
                     == CallManager::StartResult::Ringing,
                 result);
        // A refused start must leave nothing behind, or the id would stay taken.
        QCOMPARE(scene.manager()->findCall(CallManagerCallId) != nullptr, result);
        const RecordingPushNotificationSender *sender = RecordingPushNotificationSender::last();
        QCOMPARE(sender->pushes, pushes);
        // The recorded text does not show the token, so the targets are checked on their own. In a
        // row without pushes the loop has nothing to compare.
        for (const PushNotificationTarget &target : sender->targets)
            QCOMPARE(target.voIPDeviceToken(), pushedToken);
        if (isConnected)
            QCOMPARE(ServerFixture::received(connected, NetworkMessageType::IncomingCallEvent, incomingCalls).size(),
                     incomingCalls);
    }

    // A caller reaches a callee's devices without a connection by one push
    // in PushIntervalInMillis: a call placed and cancelled in a loop pushes
    // once. A call that reaches nobody else then is refused as unreached;
    // another caller, or the same one once the interval passed, pushes again.
    void pushesPerCallerAndCallee_data()
    {
        QTest::addColumn<QString>("secondCaller");
        // Milliseconds between the two calls. The rows write qint64(0) because the streamed type
        // must be that of the column.
        QTest::addColumn<qint64>("wait");
        QTest::addColumn<bool>("isCalleeConnected");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("pushes");

        const QString fromCaller = QStringLiteral("voip in 10 from 1 to 4");
        // User 2, the callee elsewhere in these tests, is the one calling user 4 here, through his
        // session B1.
        const QString fromCallee = QStringLiteral("voip in 10 from 2 to 4");
        const qint64 interval = CallManager::PushIntervalInMillis;
        QTest::newRow("again at once") << "A" << qint64(0) << false << false << QStringList{fromCaller};
        // With the next row this fixes the boundary: one millisecond short still holds the push
        // back, and exactly the interval lets it through.
        QTest::newRow("again just before the interval passed")
            << "A" << interval - 1 << false << false << QStringList{fromCaller};
        QTest::newRow("again once the interval passed")
            << "A" << interval << false << true << QStringList{fromCaller, fromCaller};
        // The interval is kept for a pair of caller and callee: the push user 1 has just caused
        // does not hold back that of user 2.
        QTest::newRow("another caller at once") << "B1" << qint64(0) << false << true
                                                << QStringList{fromCaller, fromCallee};
        // The call rings although no push goes out, since the connected session is enough; the
        // list still holds the first push alone.
        QTest::newRow("again at once, a connected session rung")
            << "A" << qint64(0) << true << true << QStringList{fromCaller};
    }
    void pushesPerCallerAndCallee()
    {
        QFETCH(QString, secondCaller);
        QFETCH(qint64, wait);
        QFETCH(bool, isCalleeConnected);
        QFETCH(bool, result);
        QFETCH(QStringList, pushes);

        CallManagerScene scene;
        // Without a connection and with a VoIP token, this session can be reached by a push and by
        // nothing else.
        scene.f.createSession(4, ClientType::iOS)->setVoIpDeviceToken(QStringLiteral("voip"));
        CallManager *manager = scene.manager();
        UserSession *caller = scene.sessions.at("A");
        QCOMPARE(manager->startCall(caller, CallManagerCallId, CallManagerRoomId, 4), CallManager::StartResult::Ringing);
        // The first call is over before the second starts, so a refusal below comes from the
        // remembered push and not from a call in progress.
        QVERIFY(manager->endCall(caller, CallManagerCallId));
        // Connected only after the first call, so the single IncomingCallEvent counted at the end
        // belongs to the second one.
        ServerFixture::Client connected;
        if (isCalleeConnected)
            connected = scene.f.connect(scene.f.createSession(4));
        scene.f.advanceClock(wait);

        // A fresh id is needed: an ended call holds on to its own until the next tick, and reusing
        // it would be refused for that reason instead.
        const QByteArray secondCallId = QByteArray::fromHex("0b");
        QCOMPARE(manager->startCall(scene.sessions.at(secondCaller), secondCallId, CallManagerRoomId, 4)
                     == CallManager::StartResult::Ringing,
                 result);
        QCOMPARE(manager->findCall(secondCallId) != nullptr, result);
        // The list covers both calls, so it shows whether the second one added a push.
        QCOMPARE(RecordingPushNotificationSender::last()->pushes, pushes);
        if (isCalleeConnected)
            QCOMPARE(ServerFixture::received(connected, NetworkMessageType::IncomingCallEvent, 1).size(), 1);
    }

    // One caller reaches MaxPushedCalleesPerCaller callees by a push within
    // the interval: calling the members of a large room in turn pushes to
    // that many. Once the interval passed, the next callee gets his push.
    void pushesPerCaller()
    {
        CallManagerScene scene;
        constexpr qint64 RoomId = 20;
        constexpr qint64 FirstCalleeUserId = 100;
        // One callee more than the limit allows, so the last one is the first to go without a
        // push.
        constexpr qint64 Callees = CallManager::MaxPushedCalleesPerCaller + 1;
        QList<qint64> members{CallManagerCallerUserId};
        for (qint64 userId = FirstCalleeUserId; userId < FirstCalleeUserId + Callees; ++userId) {
            scene.f.addUser(userId);
            // None of these callees is connected; a call to them rings only if its push goes out.
            scene.f.createSession(userId, ClientType::iOS)->setVoIpDeviceToken(QStringLiteral("voip"));
            members.append(userId);
        }
        scene.f.addRoom(RoomId, members);
        CallManager *manager = scene.manager();
        UserSession *caller = scene.sessions.at("A");
        char nextCallId = 1;
        // Ends each call that rings at once, so the bound on calls per session cannot be what
        // refuses a later one. The id is a single byte counted up from 1, which keeps ids distinct
        // for fewer than 256 calls.
        const auto call = [&](qint64 calleeUserId) {
            const QByteArray callId(1, nextCallId++);
            const CallManager::StartResult result = manager->startCall(caller, callId, RoomId, calleeUserId);
            if (result == CallManager::StartResult::Ringing)
                manager->endCall(caller, callId);
            return result;
        };

        // Uses up the limit: with a limit of n these are the users 100 to 100 + n - 1, each pushed
        // to once.
        for (qint64 userId = FirstCalleeUserId; userId < FirstCalleeUserId + Callees - 1; ++userId)
            QCOMPARE(call(userId), CallManager::StartResult::Ringing);
        const qint64 lastCallee = FirstCalleeUserId + Callees - 1;
        // The limit has no result of its own. The callee has no other way to be reached, so the
        // caller sees CalleeNotReached.
        QCOMPARE(call(lastCallee), CallManager::StartResult::CalleeNotReached);
        QCOMPARE(RecordingPushNotificationSender::last()->pushes.size(), Callees - 1);
        // Moves past the interval for all earlier pushes at once, so the count starts afresh.
        scene.f.advanceClock(CallManager::PushIntervalInMillis);
        QCOMPARE(call(lastCallee), CallManager::StartResult::Ringing);
        QCOMPARE(RecordingPushNotificationSender::last()->pushes.size(), Callees);
        // The total alone would not show who was pushed to; the last entry must name the callee
        // refused before.
        QCOMPARE(RecordingPushNotificationSender::last()->pushes.last(),
                 QStringLiteral("voip in %1 from %2 to %3").arg(RoomId).arg(CallManagerCallerUserId).arg(lastCallee));
    }

    // A refused call rings nobody and pushes to nobody, and each refusal
    // says why: a callee outside the room is not rung even when connected
    // or reachable by a push.
    void refusedCalls_data()
    {
        QTest::addColumn<qint64>("calleeUserId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<bool>("isCallIdInUse");
        QTest::addColumn<CallManager::StartResult>("result");

        // User 3 has a connected session, so his absence from the room is the sole reason for the
        // refusal.
        QTest::newRow("a connected stranger to the room")
            << qint64(3) << CallManagerRoomId << false << CallManager::StartResult::CalleeNotInRoom;
        QTest::newRow("a stranger with a VoIP token")
            << qint64(5) << CallManagerRoomId << false << CallManager::StartResult::CalleeNotInRoom;
        // A missing room is answered like a room the callee is not in, here for a callee who is
        // connected.
        QTest::newRow("a room that does not exist")
            << CallManagerCalleeUserId << qint64(99) << false << CallManager::StartResult::CalleeNotInRoom;
        // User 4 belongs to the room, so the reason changes from the room to the lack of any way
        // to reach him.
        QTest::newRow("a member without sessions")
            << qint64(4) << CallManagerRoomId << false << CallManager::StartResult::CalleeNotReached;
        QTest::newRow("a user who does not exist")
            << qint64(9) << CallManagerRoomId << false << CallManager::StartResult::CalleeNotInRoom;
        // Callee and room are those of a valid call, which leaves the id as the only thing to
        // refuse.
        QTest::newRow("a call id in use")
            << CallManagerCalleeUserId << CallManagerRoomId << true << CallManager::StartResult::CallIdInUse;
    }
    void refusedCalls()
    {
        QFETCH(qint64, calleeUserId);
        QFETCH(qint64, roomId);
        QFETCH(bool, isCallIdInUse);
        QFETCH(CallManager::StartResult, result);

        CallManagerScene scene;
        scene.f.addUser(5);
        // Exists in each row although one row calls him: he could be reached by a push, and none
        // may be recorded.
        scene.f.createSession(5, ClientType::iOS)->setVoIpDeviceToken(QStringLiteral("voip"));
        UserSession *caller = scene.sessions.at("A");
        const QByteArray otherCallId = QByteArray::fromHex("0b");
        // Takes the id first with a call that rings, so the attempt below meets it in use.
        if (isCallIdInUse)
            QCOMPARE(scene.manager()->startCall(caller, otherCallId, CallManagerRoomId, CallManagerCalleeUserId),
                     CallManager::StartResult::Ringing);
        const QByteArray callId = isCallIdInUse ? otherCallId : CallManagerCallId;
        QCOMPARE(scene.manager()->startCall(caller, callId, roomId, calleeUserId), result);
        // A refused attempt adds no call, and the one already ringing is kept.
        QCOMPARE(scene.manager()->calls().size(), isCallIdInUse ? 1 : 0);
        QCOMPARE(RecordingPushNotificationSender::last()->pushes, QStringList());
        // What anybody was rung with is the first call alone.
        const QString firstCall = QStringLiteral("IncomingCallEvent[m_callId=0b, m_roomId=10, m_callerUserId=1]");
        // An empty list is a check as well: events() looks a little beyond what is expected, so a
        // client that was rung would show.
        const QStringList rung = isCallIdInUse ? QStringList{"B1: " + firstCall, "B2: " + firstCall} : QStringList();
        QCOMPARE(scene.events(rung), rung);
    }

    // The ring time-out goes by the steady clock: setting the system time
    // neither ends a ringing call at once nor keeps it ringing for longer.
    void ringTimeoutIgnoresWallClockSteps_data()
    {
        QTest::addColumn<qint64>("wallStep");
        QTest::newRow("an hour back") << qint64(-3600000);
        QTest::newRow("a day forward") << qint64(86400000);
    }
    void ringTimeoutIgnoresWallClockSteps()
    {
        QFETCH(qint64, wallStep);
        CallManagerScene scene;
        const qint64 base = GreenTimer::threadSteadyClockNow();
        ServerFixture &f = scene.f;
        // Replaces the frozen clocks with two that advance together through clockOffset but differ
        // by the step: the first is the system time, the second the steady clock. Code that
        // measured against the wrong one would be off by an hour or a day.
        GreenTimer::setThreadClock([&f, base, wallStep] { return base + f.clockOffset + wallStep; },
                                   [&f, base] { return base + f.clockOffset; });
        // One second of ringing: a step of a day forward must not count as time rung.
        QCOMPARE(scene.run({"start A", "tick 1000"}), QList<bool>{true});
        QCOMPARE(callManagerStateName(scene.manager()->findCall(CallManagerCallId)), QStringLiteral("Ringing"));
        // On the steady clock the call has now rung for a second more than the limit, so it ends
        // and is removed in this tick. Measured by a clock set an hour back, it would ring on.
        scene.tick(CallManager::RingTimeoutInMillis);
        QCOMPARE(callManagerStateName(scene.manager()->findCall(CallManagerCallId)), QStringLiteral("gone"));
        const QStringList unanswered{callManagerEnded("A", "Unanswered"), callManagerIncoming("B1"),
                                     callManagerEnded("B1", "Unanswered"), callManagerIncoming("B2"),
                                     callManagerEnded("B2", "Unanswered")};
        QCOMPARE(scene.events(unanswered), unanswered);
    }

    // One session takes part in MaxCallsPerUserSession calls at most; an
    // ended call makes room again.
    void callsPerSessionAreBounded()
    {
        CallManagerScene scene;
        CallManager *manager = scene.manager();
        UserSession *caller = scene.sessions.at("A");
        // Ids of the form "call-0", "call-1"; the index lets single calls be picked out again
        // below.
        const auto callId = [](int i) { return QByteArray("call-") + QByteArray::number(i); };
        using Result = CallManager::StartResult;
        // Calls that merely ring count towards the bound, as none of these is accepted.
        for (int i = 0; i < CallManager::MaxCallsPerUserSession; ++i)
            QCOMPARE(manager->startCall(caller, callId(i), CallManagerRoomId, CallManagerCalleeUserId), Result::Ringing);
        const int limit = CallManager::MaxCallsPerUserSession;
        // The refused call does not take its id, which is why the same one can be used again after
        // a place is free.
        QCOMPARE(manager->startCall(caller, callId(limit), CallManagerRoomId, CallManagerCalleeUserId),
                 Result::TooManyCalls);
        QCOMPARE(ServerFixture::received(scene.clients.at("B1"), NetworkMessageType::IncomingCallEvent, limit).size(),
                 limit);

        // The place is free at once, without waiting for the tick that removes the ended call.
        QVERIFY(manager->endCall(caller, callId(0)));
        QCOMPARE(manager->startCall(caller, callId(limit), CallManagerRoomId, CallManagerCalleeUserId), Result::Ringing);
        // The callee's session that accepted counts as well.
        UserSession *callee = scene.sessions.at("B1");
        // With call-0 ended, call-1 to call-limit are the live ones: exactly as many as the bound,
        // now all accepted by B1.
        for (int i = 1; i <= limit; ++i)
            QVERIFY(manager->acceptCall(callee, callId(i)));
        // B1 has started no call itself, so this refusal can come only from the calls it accepted.
        QCOMPARE(manager->startCall(callee, "from the callee", CallManagerRoomId, CallManagerCallerUserId),
                 Result::TooManyCalls);
    }

    // Log lines name sessions by the hex of their id hash, never by the id.
    void logLinesHideSessionIds()
    {
        CallManagerScene scene;
        // Ids and hash are read before the steps run, since "close A" deletes that session.
        QStringList sessionIds;
        for (const auto &[name, session] : scene.sessions)
            sessionIds.append(QString::fromLatin1(session->userSessionId().toHex()));
        const QString calleeHash = QString::fromLatin1(scene.sessions.at("B1")->userSessionIdHash().toHex());
        QStringList lines;
        {
            // The capture is limited to this block, which leaves the building of the scene out of
            // the lines; they are copied before it goes.
            LogCapture log;
            // Chosen to pass through refusals as well as normal turns: the second start, the
            // accept by C and the start after the end are refused, the other steps go through.
            scene.run({"start A", "start A", "accept C", "accept B1", "end B1", "start A", "close A"});
            lines = log.lines();
        }
        const QStringList refusals = lines.filter(QStringLiteral("warning "));
        // The ended call keeps its id until the next tick.
        QCOMPARE(refusals.size(), 3);
        QVERIFY(refusals.at(0).startsWith(QStringLiteral("warning Call refused: the call id is in use")));
        QVERIFY(refusals.at(1).startsWith(QStringLiteral("warning Accept refused: the session's user is not the callee")));
        QVERIFY(refusals.at(2).startsWith(QStringLiteral("warning Call refused: the call id is in use")));
        // Makes sure the log names sessions at all; without it, a log that mentions none would
        // pass the check below.
        QVERIFY(!lines.filter(calleeHash).isEmpty());
        for (const QString &sessionId : sessionIds)
            QCOMPARE(lines.filter(sessionId), QStringList());
    }
};

// Supplies the main function. The class with Q_OBJECT is declared in a .cpp file, so its moc
// output has to be included at the end, after the class.
CORVAN_TEST_APPLICATION_MAIN(CallManagerTest)
#include "CallManagerTest.moc"
