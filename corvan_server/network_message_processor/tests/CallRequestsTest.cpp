/*
 * Plays short scripts of call requests, written as text steps, against a server scene with named
 * sessions, and compares the answers and events, also as text. The table-driven test feeds each
 * row's steps to a helper that turns a step into a request and its answer into a string, then
 * reads the events the sessions received. Two further tests build their own scene: one fills a
 * session with calls up to its limit, the other rings a callee who has a session but no
 * connection. Each row or test starts from a fresh scene, so no call carries over.
 */
#include "MediaTestScene.h"

#include "EngineError.h"
#include "RecordingPushNotificationSender.h"

#include "client_server_protocol/AcceptCallRequest.h"
#include "client_server_protocol/EndCallRequest.h"
#include "client_server_protocol/StartCallRequest.h"

#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::clientRequestOf;

namespace {

// Two raw bytes, 0x0a and 0xff. The expected events below spell them as the hex text "0aff", so a
// change here must be repeated in those strings.
const QByteArray CallRequestsCallId = QByteArray::fromHex("0aff");

// The scene with a recording push sender while it lives. The caller is
// user 10 ("S"), the callee user 11 ("R", "R2"), user 12 ("W") a member of
// the room outside the call.
struct CallRequestsScene
{
    // Declared before the scene on purpose: members are built in order and destroyed in reverse,
    // so the installation is in place before the scene exists and outlasts it.
    RecordingPushNotificationSender::Installation installation;
    MediaTestScene scene;

    // "S start", "S start 13" (another callee), "R accept", "W end": each
    // step's answer as "R accept: NoError" or with the error's text.
    QStringList run(const QStringList &steps)
    {
        QStringList answers;
        for (const QString &step : steps) {
            // A step needs at least a session name and a verb, since at(0) and at(1) are read
            // unchecked. The third word counts only for a start.
            const QStringList words = step.split(QLatin1Char(' '));
            const QString &name = words.at(0);
            const QString &verb = words.at(1);
            std::shared_ptr<Response> answer;
            // Ids come from the scene's own counter, which callsPerSessionAreBounded() also draws
            // on, so requests in one scene don't repeat an id.
            const qint32 requestId = scene.nextRequestId++;
            if (verb == QLatin1String("start")) {
                const qint64 callee = words.size() > 2 ? words.at(2).toLongLong() : MediaTestScene::Receiver;
                answer = scene.answer<StartCallResponse>(
                    name, *clientRequestOf<StartCallRequest>(requestId, CallRequestsCallId, MediaTestScene::SharedRoom, callee));
            } else if (verb == QLatin1String("accept")) {
                answer = scene.answer<AcceptCallResponse>(name,
                                                          *clientRequestOf<AcceptCallRequest>(requestId, CallRequestsCallId));
            } else {
                // Every verb other than "start" and "accept" lands here, so a misspelt verb sends
                // an end request.
                answer = scene.answer<EndCallResponse>(name, *clientRequestOf<EndCallRequest>(requestId, CallRequestsCallId));
            }
            // The null check must come first, as the other branches read the answer. Success is
            // spelled out because its error text is empty.
            const QString outcome = !answer ? QStringLiteral("no answer")
                                    : answer->error().errorCode() == ResponseErrorCode::NoError
                                        ? QStringLiteral("NoError")
                                        : answer->error().errorText();
            // The whole step is the prefix, callee included: "S start 12" gives "S start 12: No
            // network connection to the callee".
            answers.append(step + QStringLiteral(": ") + outcome);
        }
        return answers;
    }
};

QString callRequestsEnded(const QString &name, const char *reason)
{
    // arg() binds tighter than +, so it fills only the literal: "R" and "Canceled" give "R:
    // CallEndedEvent[m_callId=0aff, m_reason=Canceled]".
    return name + QStringLiteral(": CallEndedEvent[m_callId=0aff, m_reason=%1]").arg(QLatin1String(reason));
}

const QString CallRequestsAccepted = QStringLiteral("S: CallAcceptedEvent[m_callId=0aff]");
// The detail comes from the EngineError function itself, so a new wording there is followed here;
// only the prefix is fixed text.
const QString CallRequestsOutsiderRefusal = QStringLiteral("Permission denied: ")
                                             + EngineError::userToRoomRelationNotFound(MediaTestScene::Outsider,
                                                                                       MediaTestScene::SharedRoom);
const QString CallRequestsOutsiderCallerRefusal = QStringLiteral("Permission denied.");

QString callRequestsIncoming(const QString &name)
{
    // Room 1 and caller 10 are fixed in the text, so it fits only calls that user 10 places in
    // that room.
    return name + QStringLiteral(": IncomingCallEvent[m_callId=0aff, m_roomId=1, m_callerUserId=10]");
}

} // namespace

// Placing, taking and ending calls through the handlers, over real
// connections: only the callee's sessions accept, only the parties end.
class CallRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    // Steps and answers pair up by index. Events are grouped by session in the order calls() asks
    // for them, not by time: the caller's CallAcceptedEvent is listed before the ringing that
    // preceded it.
    void calls_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("rung on both sessions, taken on one")
            << QStringList{"S start", "R2 accept"} << QStringList{"S start: NoError", "R2 accept: NoError"}
            << QStringList{CallRequestsAccepted, callRequestsIncoming("R"), callRequestsEnded("R", "AnsweredElsewhere"),
                           callRequestsIncoming("R2")};
        // The repeat is answered with NoError, yet the events equal those of a single accept: the
        // caller hears of it once, and R2 is stopped once.
        QTest::newRow("a second accept changes nothing")
            << QStringList{"S start", "R accept", "R accept"}
            << QStringList{"S start: NoError", "R accept: NoError", "R accept: NoError"}
            << QStringList{CallRequestsAccepted, callRequestsIncoming("R"), callRequestsIncoming("R2"),
                           callRequestsEnded("R2", "AnsweredElsewhere")};
        QTest::newRow("the callee's other session accepts once the call is taken")
            << QStringList{"S start", "R accept", "R2 accept"}
            << QStringList{"S start: NoError", "R accept: NoError", "R2 accept: The call was answered elsewhere"}
            << QStringList{CallRequestsAccepted, callRequestsIncoming("R"), callRequestsIncoming("R2"),
                           callRequestsEnded("R2", "AnsweredElsewhere")};
        // The caller is refused like the bystander. The final accept shows that neither refusal
        // disturbed the ringing call.
        QTest::newRow("another user cannot accept")
            << QStringList{"S start", "W accept", "S accept", "R accept"}
            << QStringList{"S start: NoError", "W accept: Only the callee accepts the call",
                           "S accept: Only the callee accepts the call", "R accept: NoError"}
            << QStringList{CallRequestsAccepted, callRequestsIncoming("R"), callRequestsIncoming("R2"),
                           callRequestsEnded("R2", "AnsweredElsewhere")};
        // Ended by the caller before an accept, the call reads "Canceled" on both ringing
        // sessions. The session that ends a call gets no event for it.
        QTest::newRow("another user cannot end")
            << QStringList{"S start", "W end", "S end"}
            << QStringList{"S start: NoError", "W end: Only a party of the call ends it", "S end: NoError"}
            << QStringList{callRequestsIncoming("R"), callRequestsEnded("R", "Canceled"), callRequestsIncoming("R2"),
                           callRequestsEnded("R2", "Canceled")};
        // The reason depends on who is told: the caller sees "Declined", the callee's other
        // session "DeclinedElsewhere".
        QTest::newRow("the callee declines")
            << QStringList{"S start", "R end"} << QStringList{"S start: NoError", "R end: NoError"}
            << QStringList{callRequestsEnded("S", "Declined"), callRequestsIncoming("R"), callRequestsIncoming("R2"),
                           callRequestsEnded("R2", "DeclinedElsewhere")};
        // After an accept the same request from R yields "RemoteEnded" instead of "Declined". R2
        // left the call at the accept and hears nothing more.
        QTest::newRow("the callee ends an accepted call")
            << QStringList{"S start", "R accept", "R end"}
            << QStringList{"S start: NoError", "R accept: NoError", "R end: NoError"}
            << QStringList{CallRequestsAccepted, callRequestsEnded("S", "RemoteEnded"), callRequestsIncoming("R"),
                           callRequestsIncoming("R2"), callRequestsEnded("R2", "AnsweredElsewhere")};
        QTest::newRow("the caller ends an accepted call")
            << QStringList{"S start", "R accept", "S end"}
            << QStringList{"S start: NoError", "R accept: NoError", "S end: NoError"}
            << QStringList{CallRequestsAccepted, callRequestsIncoming("R"), callRequestsEnded("R", "RemoteEnded"),
                           callRequestsIncoming("R2"), callRequestsEnded("R2", "AnsweredElsewhere")};
        // The failed start leaves no call behind: W, connected by then, gets the same answer as
        // for an unknown call.
        QTest::newRow("a callee without sessions")
            << QStringList{"S start 12", "W accept"}
            << QStringList{"S start 12: No network connection to the callee",
                           "W accept: Network connection to the caller was lost"}
            << QStringList();
        // run() sends one call id in every step, so the second start collides with the first. The
        // single ring per callee session shows it went no further.
        QTest::newRow("a call id in use")
            << QStringList{"S start", "S2 start"}
            << QStringList{"S start: NoError", "S2 start: The call id is in use"}
            << QStringList{callRequestsIncoming("R"), callRequestsIncoming("R2")};
        // The outsider shares no room with the caller: he is neither rung
        // nor able to take the call.
        QTest::newRow("a callee outside the room")
            << QStringList{"S start 13", "O accept"}
            << QStringList{"S start 13: " + CallRequestsOutsiderRefusal,
                           "O accept: Network connection to the caller was lost"}
            << QStringList();
        QTest::newRow("a caller outside the room")
            << QStringList{"O start", "R accept"}
            << QStringList{"O start: " + CallRequestsOutsiderCallerRefusal,
                           "R accept: Network connection to the caller was lost"}
            << QStringList();
        // Accepting a call that doesn't exist is an error, while ending one succeeds, so a late or
        // repeated end does no harm.
        QTest::newRow("an unknown call") << QStringList{"R accept", "R end"}
                                         << QStringList{"R accept: Network connection to the caller was lost",
                                                        "R end: NoError"}
                                         << QStringList();
    }

    void calls()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, events);

        const QStringList names{"S", "S2", "R", "R2", "O"};
        CallRequestsScene call;
        QVERIFY(call.scene.logIn(names));
        // W is logged in for "S start 12" to find no session: it joins later.
        QCOMPARE(call.run(steps.mid(0, 1)), answers.mid(0, 1));
        QVERIFY(call.scene.logIn({"W"}));
        QCOMPARE(call.run(steps.mid(1)), answers.mid(1));
        // All six sessions are read, including those a row never mentions, so a stray event to S2,
        // O or W fails the row.
        QCOMPARE(call.scene.received(names + QStringList{"W"}), events);
    }

    // The session's calls are bounded, and the answer says so; an ended
    // call makes room again.
    void callsPerSessionAreBounded()
    {
        CallRequestsScene call;
        QVERIFY(call.scene.logIn({"S", "R"}));
        // Returns the bare error text, so success is an empty string, which compares equal to
        // QString(). The number becomes the call id, so each i is a separate call.
        const auto start = [&call](int i) {
            const auto request = clientRequestOf<StartCallRequest>(call.scene.nextRequestId++, QByteArray::number(i),
                                                                   MediaTestScene::SharedRoom, MediaTestScene::Receiver);
            const auto answer = call.scene.answer<StartCallResponse>(QStringLiteral("S"), *request);
            return !answer ? QStringLiteral("no answer") : answer->error().errorText();
        };
        // Calls 0 to 7 fill the limit of 8. None is accepted, so calls that are still ringing
        // count too.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(start(i), QString());
        QCOMPARE(start(8), QStringLiteral("The session takes part in 8 calls already"));
        // Only the arrival of an answer is checked here. That call 0 gave up its place shows in
        // the next start, where id 8, refused before, is taken.
        QVERIFY(call.scene.answer<EndCallResponse>(
            QStringLiteral("S"), *clientRequestOf<EndCallRequest>(call.scene.nextRequestId++, QByteArray::number(0))));
        QCOMPARE(start(8), QString());
    }

    // A callee whose one session is a mobile device without a connection is
    // reached by a VoIP push, and no event.
    void pushToADisconnectedDevice()
    {
        CallRequestsScene call;
        QVERIFY(call.scene.logIn({"S"}));
        // The session is created directly on the server instead of through logIn(), which leaves
        // it without a connection.
        call.scene.server.sessions()->createUserSession(MediaTestScene::Receiver, UserSession::generateUserSessionId(),
                                                        ClientType::Android, QStringLiteral("device"), QString(),
                                                        QByteArray(), true);
        // Unlike "S start 12", where the callee has no session at all, this start succeeds.
        QCOMPARE(call.run({"S start"}), QStringList{"S start: NoError"});
        // Exactly one push, naming room 1, caller 10 and callee 11.
        QCOMPARE(RecordingPushNotificationSender::last()->pushes, QStringList{"voip in 1 from 10 to 11"});
        QCOMPARE(call.scene.received({"S"}), QStringList());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CallRequestsTest)
#include "CallRequestsTest.moc"
