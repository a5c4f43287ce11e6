#include "FileSizeLimit.h"
#include "MembersCountingEngine.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "UdpTestClient.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/AudioFrameEvent.h"
#include "client_server_protocol/TransmitAudioFrameCommand.h"
#include "client_server_protocol/UdpPingRequest.h"

#include <QSignalSpy>

#include <algorithm>
#include <memory>

using namespace client_server_protocol;

namespace {

// Two users in room 7 on the server's UDP port: one talks, one listens.
struct UdpHandlerFixture
{
    ServerFixture fixture;
    UserSession *talkerSession = nullptr;
    UserSession *listenerSession = nullptr;
    std::unique_ptr<UdpTestClient> talker;
    std::unique_ptr<UdpTestClient> listener;

    UdpHandlerFixture()
    {
        fixture.addUser(1);
        fixture.addUser(2);
        fixture.addRoom(7, {1, 2});
        talkerSession = fixture.createSession(1);
        listenerSession = fixture.createSession(2);
        // Each session draws its first key on the turn after its creation.
        QCoreApplication::processEvents();
        talker = std::make_unique<UdpTestClient>(talkerSession->userSessionId(), talkerSession->udpCryptKey());
        listener = std::make_unique<UdpTestClient>(listenerSession->userSessionId(), listenerSession->udpCryptKey());
        talkerSession->setUserIntercomSummary(UserIntercomSummary(1, {}, {7}, {}, {}));
        listenerSession->setUserIntercomSummary(UserIntercomSummary(2, {7}, {}, {}, {}));
    }

    quint16 port() const { return fixture.server->listenAddress().m_port; }

    // The audio events the client got before the answer to a ping it
    // sends now; -1 without an answer.
    int heardBeforePing(UdpTestClient &client, qint32 requestId)
    {
        client.send(UdpPingRequest(requestId), port());
        int heard = 0;
        for (;;) {
            const std::unique_ptr<NetworkMessage> message = client.receiveMessage(500);
            if (!message)
                return -1;
            if (message->type() == NetworkMessageType::AudioFrameEvent)
                ++heard;
            else if (message->type() == NetworkMessageType::UdpPingResponse
                     && static_cast<const UdpPingResponse &>(*message).requestId() == requestId)
                return heard;
        }
    }

    // The changes reach the UDP thread as posted calls, which a datagram
    // sent at once may overtake: the talker sends frames until the client
    // hears as many of each as expected.
    bool hears(UdpTestClient &client, int framesPerFrame)
    {
        for (qint32 attempt = 1; attempt <= 50; ++attempt) {
            talker->send(TransmitAudioFrameCommand(CorvanAudioFrame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16,
                                                                    48000, 1, QByteArray(40, 'a'), attempt, 0)),
                         port());
            if (heardBeforePing(client, attempt) == framesPerFrame)
                return true;
        }
        return false;
    }
    // The client's pings go unanswered: one is sent, then the talker's,
    // which is answered after it.
    bool isForgotten(UdpTestClient &client)
    {
        for (qint32 attempt = 1; attempt <= 50; ++attempt) {
            client.send(UdpPingRequest(attempt), port());
            const bool isTalkerAnswered = heardBeforePing(*talker, attempt) >= 0;
            if (isTalkerAnswered && !client.socket().hasPendingDatagrams())
                return true;
            while (client.socket().hasPendingDatagrams())
                client.socket().receiveDatagram(-1);
        }
        return false;
    }
    bool answersPing(UdpTestClient &client)
    {
        for (qint32 attempt = 1; attempt <= 50; ++attempt) {
            if (heardBeforePing(client, attempt) >= 0)
                return true;
        }
        return false;
    }
};

} // namespace

class UdpDatagramProcessorHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    // The sessions, their keys and summaries and the new room's members
    // reach the UDP side, which relays the talker's frames.
    void relaysThroughTheServer()
    {
        UdpHandlerFixture udp;
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.listener, 1));
        udp.talker->send(TransmitAudioFrameCommand(CorvanAudioFrame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16,
                                                                    48000, 1, QByteArray(40, 'a'), 1, 0)),
                         udp.port());
        const std::unique_ptr<NetworkMessage> heard = udp.listener->receiveMessage();
        QVERIFY(heard && heard->type() == NetworkMessageType::AudioFrameEvent);
        QCOMPARE(static_cast<const AudioFrameEvent &>(*heard).senderUserId(), qint64(1));
    }

    // A session that is ending, as a password change or a suspension ends
    // it, is cut off at once: it no longer hears the room, nor the room it.
    void endingSessionIsCutOff_data()
    {
        QTest::addColumn<bool>("isListenerEnding");
        QTest::newRow("listener ending") << true;
        QTest::newRow("talker ending") << false;
    }
    void endingSessionIsCutOff()
    {
        QFETCH(bool, isListenerEnding);
        UdpHandlerFixture udp;
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.listener, 1));
        (isListenerEnding ? udp.listenerSession : udp.talkerSession)->end(3600 * 1000);
        QVERIFY(udp.hears(*udp.listener, 0));
    }

    // Memberships changed in one turn reach the UDP side after the turn,
    // in their final state.
    void followsMemberships()
    {
        UdpHandlerFixture udp;
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.listener, 1));
        UserToRoomRelationEngine *members = udp.fixture.engine()->userToRoomRelationEngine();
        members->deleteUserToRoomRelationByUserIdAndRoomId(2, 7);
        QCoreApplication::processEvents();
        QVERIFY(udp.hears(*udp.listener, 0));
        members->createUserToRoomRelation(PermissionsFixture::member(2, 7));
        members->deleteUserToRoomRelationByUserIdAndRoomId(2, 7);
        members->createUserToRoomRelation(PermissionsFixture::member(2, 7));
        udp.listenerSession->setUserIntercomSummary(UserIntercomSummary(2, {7}, {}, {}, {}));
        QCoreApplication::processEvents();
        QVERIFY(udp.hears(*udp.listener, 1));
    }

    // Memberships changed unannounced, as an import changes them, reach the
    // UDP side all the same.
    void followsMembershipsChangedUnannounced()
    {
        UdpHandlerFixture udp;
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.listener, 1));
        Engine *engine = udp.fixture.engine();
        engine->muteEngineEvents(true);
        engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, 7);
        engine->muteEngineEvents(false);
        QCoreApplication::processEvents();
        QVERIFY(udp.hears(*udp.listener, 0));
    }

    // A membership deleted in a turn whose COMMIT fails on a full disk comes
    // back with the turn, and the UDP side, told of the deletion, hears of
    // it too.
    void followsMembershipsOfALostWrite()
    {
        UdpHandlerFixture udp;
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.listener, 1));
        Engine *engine = udp.fixture.engine();
        QSignalSpy stored(engine, &Engine::writeTransactionStored);
        {
            FileSizeLimit full(4096);
            engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, 7);
            QTRY_VERIFY(std::any_of(stored.cbegin(), stored.cend(),
                                    [](const QList<QVariant> &report) { return !report.at(1).toBool(); }));
        }
        QVERIFY(!engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(2, 7).isNull());
        // Leaving the room took it out of his summary.
        udp.listenerSession->setUserIntercomSummary(UserIntercomSummary(2, {7}, {}, {}, {}));
        QCoreApplication::processEvents();
        QVERIFY(udp.hears(*udp.listener, 1));
    }

    // Memberships changed in one turn, a new room's included, go over after
    // the turn without a copy of all the others: a user added to thousands
    // of rooms, each turn, copied every membership of the server each time.
    // Only what went unannounced is copied whole, once.
    void membershipsChangedAreNotCopiedWhole()
    {
        ServerTestEngine database;
        database.close();
        MembersCountingEngine engine(database.folder.filePath(QStringLiteral("corvan.db")));
        CorvanServer server(CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0),
                                                 makeTestCertificate(QStringLiteral("members.example")), false,
                                                 QStringLiteral("/nonexistent"), 600, 600),
                            &engine, nullptr);
        constexpr qint64 UserCount = 40;
        for (qint64 userId = 1; userId <= UserCount; ++userId)
            engine.userEngine()->createUser(PermissionsFixture::user(userId));
        QCoreApplication::processEvents();
        const int copies = engine.membersCopies();
        QVERIFY(copies > 0);

        engine.roomEngine()->createRoom(PermissionsFixture::room(7),
                                        UserToRoomRelationSet({PermissionsFixture::member(1, 7)}));
        UserToRoomRelationEngine *members = engine.userToRoomRelationEngine();
        for (qint64 userId = 2; userId <= UserCount; ++userId)
            members->createUserToRoomRelation(PermissionsFixture::member(userId, 7));
        for (qint64 userId = 2; userId <= UserCount; userId += 2)
            members->deleteUserToRoomRelationByUserIdAndRoomId(userId, 7);
        members->updateUserToRoomRelation(PermissionsFixture::member(3, 7, true));
        QCoreApplication::processEvents();
        for (qint64 userId = 3; userId <= UserCount; userId += 2)
            members->deleteUserToRoomRelationByUserIdAndRoomId(userId, 7);
        QCoreApplication::processEvents();
        QCOMPARE(engine.membersCopies(), copies);

        engine.muteEngineEvents(true);
        members->createUserToRoomRelation(PermissionsFixture::member(2, 7));
        members->createUserToRoomRelation(PermissionsFixture::member(4, 7));
        engine.muteEngineEvents(false);
        QCoreApplication::processEvents();
        QCOMPARE(engine.membersCopies(), copies + 1);
        QCoreApplication::processEvents();
        QCOMPARE(engine.membersCopies(), copies + 1);
    }

    // The echo flag and a renewed key reach the UDP side; an ended session
    // is unknown there.
    void followsSessions()
    {
        UdpHandlerFixture udp;
        udp.talkerSession->setUserIntercomSummary(UserIntercomSummary(1, {7}, {7}, {}, {}));
        udp.talkerSession->setDiagnosticSettings(UserSessionDiagnosticSettings(true, false, false));
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.talker, 1));

        const QByteArray firstKey = udp.listenerSession->udpCryptKey();
        const QByteArray firstTalkerKey = udp.talkerSession->udpCryptKey();
        udp.fixture.advanceClock(UserSession::UdpCryptKeyLifetimeInMillis);
        QVERIFY(QTest::qWaitFor([&] {
            return udp.listenerSession->udpCryptKey() != firstKey && udp.talkerSession->udpCryptKey() != firstTalkerKey;
        }));
        udp.listener->setUdpCryptKey(udp.listenerSession->udpCryptKey());
        udp.talker->setUdpCryptKey(udp.talkerSession->udpCryptKey());
        QVERIFY(udp.answersPing(*udp.listener));
        QVERIFY(udp.hears(*udp.listener, 1));

        delete udp.listenerSession;
        QVERIFY(udp.isForgotten(*udp.listener));
    }
};

CORVAN_TEST_APPLICATION_MAIN(UdpDatagramProcessorHandlerTest)
#include "UdpDatagramProcessorHandlerTest.moc"
