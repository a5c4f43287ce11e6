/*
 * Follows presence and connection quality from a session's state to what other users are told or
 * may read. Two rooms separate the users: 10 and 11 share one, 12 is alone in the other, and
 * administrator 20 is in neither. The announcement tests let the recomputations settle, empty the
 * sockets, send one request and then compare the messages in their order of arrival. The reading
 * tests put sessions, choices or ping times into the server directly and ask for the result over a
 * connection. Sessions without a connection are created by hand, as a login always brings one
 * along.
 */
#include "ProcessorTestRequests.h"

#include "PresenceStatusManager.h"

#include "client_server_protocol/PingScoresRequest.h"
#include "client_server_protocol/PingScoresResponse.h"
#include "client_server_protocol/PingTimesRequest.h"
#include "client_server_protocol/PingTimesResponse.h"
#include "client_server_protocol/PresenceStatusChangedEvent.h"
#include "client_server_protocol/PresenceStatusesRequest.h"
#include "client_server_protocol/PresenceStatusesResponse.h"
#include "client_server_protocol/SetIdleStateRequest.h"
#include "client_server_protocol/SetPresenceStatusRequest.h"

#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::answerTo;
using processor_test_requests::loggedIn;

namespace {

// These ids also appear as literals in expected texts such as "10:Away" and in the expected lists,
// so a change here must be repeated there.
constexpr qint64 PresenceSubject = 10;
constexpr qint64 PresencePartner = 11;
constexpr qint64 PresenceStranger = 12;
// In no room, so whatever this user sees of the others comes from being an administrator and not
// from a shared room.
constexpr qint64 PresenceAdmin = 20;
constexpr qint64 PresenceRoom = 1;
constexpr qint64 PresenceStrangerRoom = 2;

// Every message on the connection until `count` came or the wait ran out,
// the events the other helpers pass over included.
QList<std::shared_ptr<NetworkMessage>> presenceMessages(ProcessorTestClient &client, qsizetype count)
{
    // The result can be shorter than count if a wait runs out, and longer if several payloads
    // arrive together, so callers that need an exact number check the size.
    QList<std::shared_ptr<NetworkMessage>> messages;
    // The size is tested first, so no wait starts once enough has come. The limit of 2000 applies
    // to each wait and not to the whole call.
    while (messages.size() < count && client.socket->waitForPayloads(1, 2000)) {
        for (const QByteArray &payload : client.socket->takePayloads())
            messages.append(std::shared_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(payload)));
    }
    return messages;
}

// The statuses announced in the messages, as "user:status" in order.
QStringList presenceAnnounced(const QList<std::shared_ptr<NetworkMessage>> &messages)
{
    QStringList announced;
    for (const auto &message : messages) {
        // Messages of other types, the answer among them, are passed over. A list holding answer
        // and event can therefore be given as it is.
        if (const auto event = std::dynamic_pointer_cast<PresenceStatusChangedEvent>(message)) {
            for (auto it = event->presenceStatuses().cbegin(); it != event->presenceStatuses().cend(); ++it)
                announced.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value().name()));
        }
    }
    return announced;
}

} // namespace

// Choosing a presence, going idle, reading the final statuses and the
// connection quality of the room partners, over real connections.
class PresenceRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

    UserSession *detachedSession(qint64 userId)
    {
        // Made in the session manager without a login, so no socket stands behind it and the user
        // has a session but no connection.
        return m_server->sessions()->createUserSession(userId, UserSession::generateUserSessionId(),
                                                       ClientType::Android, QString(), QString(), QByteArray(), true);
    }

    // What the administrator reads for the users.
    QMap<qint64, PresenceStatus> statusesReadBy(ProcessorTestClient &client, const QList<qint64> &userIds)
    {
        // An empty list asks for everyone the requester may see. Without an answer the map holds
        // the impossible user -1, because an empty map is a correct answer in one of the rows.
        const auto answer = answerTo<PresenceStatusesResponse>(client, PresenceStatusesRequest(50, userIds));
        return answer ? answer->presenceStatuses() : QMap<qint64, PresenceStatus>{{-1, PresenceStatus::Undefined}};
    }

    // Runs the recomputations queued so far.
    static void settle() { QTest::qWait(50); }

private slots:
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        for (qint64 userId : {PresenceSubject, PresencePartner, PresenceStranger})
            m_server->addUserWithPassword(userId);
        // The last argument makes this user an administrator.
        m_server->addUserWithPassword(PresenceAdmin, UserStatus::Active, true);
        // The subject and his partner share the first room and the stranger sits in the second, so
        // the stranger must neither hear of the subject nor be listed for him.
        m_server->data.addRoom(PresenceRoom);
        m_server->data.addRoom(PresenceStrangerRoom);
        m_server->data.addMember(PresenceSubject, PresenceRoom);
        m_server->data.addMember(PresencePartner, PresenceRoom);
        m_server->data.addMember(PresenceStranger, PresenceStrangerRoom);
    }
    // The clients are local to the tests and are already gone when the server is destroyed.
    void cleanup() { m_server.reset(); }

    // The answer leaves first; the announcement of the new status follows
    // it, to the user himself, his room partner and the administrator, and
    // not to a stranger.
    void setPresenceStatusAnswersBeforeTheAnnouncement()
    {
        ProcessorTestClient subject = loggedIn(*m_server, PresenceSubject);
        ProcessorTestClient partner = loggedIn(*m_server, PresencePartner);
        ProcessorTestClient admin = loggedIn(*m_server, PresenceAdmin);
        ProcessorTestClient stranger = loggedIn(*m_server, PresenceStranger);
        QVERIFY(subject && partner && admin && stranger);
        // The logins themselves change presence. Their recomputations have to run first, or a late
        // announcement would be taken for the result of the request below.
        settle();
        // Throws away what the logins caused, for all four connections, so that the counts below
        // start at nothing.
        for (ProcessorTestClient *client : {&subject, &partner, &admin, &stranger})
            client->socket->takePayloads();

        subject.send(SetPresenceStatusRequest(51, PresenceStatus::BusyWorking));
        // Two messages are awaited: the answer and the announcement to the user himself.
        const auto messages = presenceMessages(subject, 2);
        QCOMPARE(messages.size(), 2);
        // Taking the first message and requiring it to be the answer is what proves the order. If
        // the event came first, the cast would give null.
        const auto answer = std::dynamic_pointer_cast<SetPresenceStatusResponse>(messages.first());
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 51);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        QCOMPARE(presenceAnnounced(messages), QStringList{"10:BusyWorking"});
        QCOMPARE(presenceAnnounced(presenceMessages(partner, 1)), QStringList{"10:BusyWorking"});
        QCOMPARE(presenceAnnounced(presenceMessages(admin, 1)), QStringList{"10:BusyWorking"});
        // Nothing is expected, so this call lasts until its wait runs out. Returning early would
        // prove nothing.
        QCOMPARE(presenceAnnounced(presenceMessages(stranger, 1)), QStringList());

        // The same choice again changes nothing, so nothing is announced.
        subject.send(SetPresenceStatusRequest(52, PresenceStatus::BusyWorking));
        // Asks for two messages although only the answer should come. With a count of 1 the call
        // would return right after the answer and miss an announcement that follows it.
        QCOMPARE(presenceAnnounced(presenceMessages(subject, 2)), QStringList());
    }

    // Idle, then active again: Away and back to Available, each announced
    // after the answer.
    void idleStateAnswersBeforeTheAnnouncement()
    {
        ProcessorTestClient subject = loggedIn(*m_server, PresenceSubject);
        ProcessorTestClient partner = loggedIn(*m_server, PresencePartner);
        QVERIFY(subject && partner);
        // As in the test before, the logins' own announcements must be out and discarded before
        // the first request.
        settle();
        partner.socket->takePayloads();
        subject.socket->takePayloads();

        subject.send(SetIdleStateRequest(53, true));
        auto messages = presenceMessages(subject, 2);
        QCOMPARE(messages.size(), 2);
        QVERIFY(std::dynamic_pointer_cast<SetIdleStateResponse>(messages.first()));
        QCOMPARE(presenceAnnounced(messages), QStringList{"10:Away"});
        QCOMPARE(presenceAnnounced(presenceMessages(partner, 1)), QStringList{"10:Away"});

        // The user never chose a status, so the end of the idle state leads back to Available.
        subject.send(SetIdleStateRequest(54, false));
        messages = presenceMessages(subject, 2);
        QCOMPARE(messages.size(), 2);
        QVERIFY(std::dynamic_pointer_cast<SetIdleStateResponse>(messages.first()));
        QCOMPARE(presenceAnnounced(messages), QStringList{"10:Available"});
        QCOMPARE(presenceAnnounced(presenceMessages(partner, 1)), QStringList{"10:Available"});
    }

    void finalPresenceStatus_data()
    {
        QTest::addColumn<QString>("sessions");  // "active", "idle", "detached" (no connection), blank separated
        QTest::addColumn<int>("chosen");        // -1: never chosen
        QTest::addColumn<bool>("inIntercom");   // audio rooms in the user's intercom summary
        QTest::addColumn<int>("expected");

        // Takes the status as its own type and stores its number, since the column and the final
        // comparison use int.
        const auto row = [](const char *name, const char *sessions, int chosen, bool inIntercom, PresenceStatus expected) {
            QTest::newRow(name) << QString::fromLatin1(sessions) << chosen << inIntercom << int(expected.toInt());
        };
        const int never = -1;
        row("no session", "", never, false, PresenceStatus::Offline);
        // Without a session the choice does not count: BusyWorking was chosen and Offline is still
        // read.
        row("no session, chosen", "", int(PresenceStatus::BusyWorking), false, PresenceStatus::Offline);
        row("connected", "active", never, false, PresenceStatus::Available);
        row("idle", "idle", never, false, PresenceStatus::Away);
        row("only without connection", "detached", never, false, PresenceStatus::Away);
        row("idle and without connection", "idle detached", never, false, PresenceStatus::Away);
        // One active session is enough to be Available. Away needs every session to be idle or
        // without a connection, as in the row above.
        row("one idle, one active", "idle active", never, false, PresenceStatus::Available);
        // A chosen Available gives way to idleness and becomes Away, while the chosen BusyWorking
        // in the next row stays.
        row("chosen Available, idle", "idle", int(PresenceStatus::Available), false, PresenceStatus::Away);
        row("chosen BusyWorking, idle", "idle", int(PresenceStatus::BusyWorking), false,
            PresenceStatus::BusyWorking);
        row("chosen Sleeping, connected", "active", int(PresenceStatus::Sleeping), false,
            PresenceStatus::Sleeping);
        // Audio in the intercom turns what would be Available into BusyMeeting. It does not
        // override idleness or a chosen Away, as the next two rows show.
        row("intercom audio", "active", never, true, PresenceStatus::BusyMeeting);
        row("intercom audio, idle", "idle", never, true, PresenceStatus::Away);
        row("intercom audio, chosen Away", "active", int(PresenceStatus::Away), true, PresenceStatus::Away);
    }

    // The rules of the final status, read by an administrator.
    void finalPresenceStatus()
    {
        QFETCH(QString, sessions);
        QFETCH(int, chosen);
        QFETCH(bool, inIntercom);
        QFETCH(int, expected);

        // Keeps the connections open until the status has been read. A client local to the loop
        // would be gone after its pass.
        std::vector<ProcessorTestClient> clients;
        // Empty parts must be skipped: splitting "" would otherwise give one empty kind, which
        // would log a client in and make the rows without a session Available.
        for (const QString &kind : sessions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (kind == QLatin1String("detached")) {
                detachedSession(PresenceSubject);
                continue;
            }
            clients.push_back(loggedIn(*m_server, PresenceSubject));
            QVERIFY(clients.back());
            if (kind == QLatin1String("idle"))
                QVERIFY(answerTo<SetIdleStateResponse>(clients.back(), SetIdleStateRequest(55, true)));
        }
        // Set in the manager and not by a request, because the row with a choice but no session
        // has no client that could send one.
        if (chosen >= 0)
            m_server->server.presenceStatusManager()->setPresenceStatus(PresenceSubject,
                                                                         PresenceStatus::fromInt(chosen));
        if (inIntercom) {
            // first() needs at least one session, so a row with intercom audio must name one.
            UserSession *session = m_server->sessions()->userSessionsByUserId(PresenceSubject).first();
            session->setUserIntercomSummary(UserIntercomSummary(PresenceSubject, {PresenceRoom}, {}, {}, {}));
        }
        // The administrator logs in last and reads the status through a session of his own, which
        // leaves the subject's sessions as the row describes them.
        ProcessorTestClient admin = loggedIn(*m_server, PresenceAdmin);
        QVERIFY(admin);
        settle();
        const QMap<qint64, PresenceStatus> statuses = statusesReadBy(admin, {PresenceSubject});
        QVERIFY(statuses.contains(PresenceSubject));
        QCOMPARE(statuses.find(PresenceSubject)->toInt(), expected);
    }

    void presenceStatuses_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QList<qint64>>("asked");
        QTest::addColumn<QList<qint64>>("listed");

        // In ascending order, because the answer is compared through the sorted keys of a map.
        const QList<qint64> everybody{PresenceSubject, PresencePartner, PresenceStranger, PresenceAdmin};
        QTest::newRow("member, all") << PresenceSubject << QList<qint64>() << QList<qint64>{10, 11};
        QTest::newRow("member, a stranger asked")
            << PresenceSubject << QList<qint64>{PresenceStranger} << QList<qint64>();
        // Of 99, 12, 11 and 11 only one 11 is left: 99 names nobody, 12 shares no room with the
        // requester, and the repeated id gives a single entry.
        QTest::newRow("member, some asked, unsorted, twice")
            << PresenceSubject << QList<qint64>{99, PresenceStranger, PresencePartner, PresencePartner}
            << QList<qint64>{11};
        QTest::newRow("member of no room, all") << PresenceAdmin << QList<qint64>() << everybody;
        QTest::newRow("stranger, himself") << PresenceStranger << QList<qint64>{PresenceStranger}
                                           << QList<qint64>{12};
        QTest::newRow("administrator, a stranger asked")
            << PresenceAdmin << QList<qint64>{PresenceStranger, 99} << QList<qint64>{12};
    }

    // The visible users, narrowed to those asked for; an id the requester
    // may not see, or that names nobody, is left out without an error.
    void presenceStatuses()
    {
        QFETCH(qint64, requester);
        QFETCH(QList<qint64>, asked);
        QFETCH(QList<qint64>, listed);

        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        settle();
        const QMap<qint64, PresenceStatus> statuses = statusesReadBy(client, asked);
        QCOMPARE(statuses.keys(), listed);
        // The requester is the only one logged in, so he alone is Available and every other listed
        // user is Offline.
        for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
            QCOMPARE(it.value(), it.key() == requester ? PresenceStatus::Available : PresenceStatus::Offline);
    }

    void pingTimes_data()
    {
        QTest::addColumn<int>("maxPingTimesCount");
        QTest::addColumn<int>("listed");

        QTest::newRow("none") << 0 << 0;
        QTest::newRow("negative") << -5 << 0;
        QTest::newRow("ten newest") << 10 << 10;
        // A session keeps 64 times, so asking for 100 gives 64.
        QTest::newRow("more than kept") << 100 << 64;
    }

    // One list per session of the room partners, the requester's own and
    // the detached ones included, each its newest times oldest first.
    void pingTimes()
    {
        QFETCH(int, maxPingTimesCount);
        QFETCH(int, listed);

        ProcessorTestClient subject = loggedIn(*m_server, PresenceSubject);
        QVERIFY(subject);
        UserSession *detached = detachedSession(PresencePartner);
        // Six more than are kept: the times 1 to 6 drop out and 7 to 70 remain.
        for (int time = 1; time <= 70; ++time)
            detached->appendPingTime(qint16(time));
        // Must not show up in the answer, as the stranger shares no room with the requester.
        detachedSession(PresenceStranger)->appendPingTime(5);

        const auto answer = answerTo<PingTimesResponse>(subject, PingTimesRequest(56, maxPingTimesCount));
        QVERIFY(answer);
        const QMultiMap<qint64, QList<qint16>> times = answer->pingTimes().pingTimes();
        // keys() of a multimap repeats a user once per entry, so this also checks that each of the
        // two has exactly one list.
        QCOMPARE(times.keys(), (QList<qint64>{PresenceSubject, PresencePartner}));
        QCOMPARE(times.value(PresenceSubject), QList<qint16>());
        QList<qint16> newest;
        // For 10 listed times this starts at 61 and for 64 at 7. For 0 it starts at 71, so the
        // loop does not run and the list stays empty.
        for (int time = 71 - listed; time <= 70; ++time)
            newest.append(qint16(time));
        QCOMPARE(times.value(PresencePartner), newest);
    }

    // A score per connected session: a user with two is scored twice, a
    // session without a connection not at all.
    void pingScores()
    {
        ProcessorTestClient subject = loggedIn(*m_server, PresenceSubject);
        ProcessorTestClient first = loggedIn(*m_server, PresencePartner);
        ProcessorTestClient second = loggedIn(*m_server, PresencePartner);
        QVERIFY(subject && first && second);
        // Fetched before the session without a connection is added below, so the list holds just
        // the two logins.
        const QList<UserSession *> sessions = m_server->sessions()->userSessionsByUserId(PresencePartner);
        QCOMPARE(sessions.size(), 2);
        // The average of 100, 110 and 90 is 100. The steps between them are 10 and 20, with an
        // average of 15, which gives the expected 100/15.
        for (qint16 time : {100, 110, 90})
            sessions.at(0)->appendPingTime(time);
        sessions.at(1)->appendPingTime(50);
        // The large value would stand out at once if this session were scored.
        detachedSession(PresencePartner)->appendPingTime(500);

        const auto answer = answerTo<PingScoresResponse>(subject, PingScoresRequest(57));
        QVERIFY(answer);
        QStringList scores;
        const QMultiMap<qint64, PingScore> answered = answer->pingScores();
        for (auto it = answered.cbegin(); it != answered.cend(); ++it)
            scores.append(QStringLiteral("%1:%2/%3").arg(it.key()).arg(it.value().latencyInMillis()).arg(
                it.value().jitterInMillis()));
        // Two entries belong to user 11 and their order is not part of the check. The sort is by
        // text, so "11:100/15" comes before "11:50/0". The subject has no times yet and is scored
        // 0/0.
        scores.sort();
        QCOMPARE(scores, (QStringList{"10:0/0", "11:100/15", "11:50/0"}));
    }
};

// The waits and settle() need a running event loop, which the QCoreApplication created here
// provides without a display.
QTEST_GUILESS_MAIN(PresenceRequestsTest)
#include "PresenceRequestsTest.moc"
