/*
 * Drives the UDP processor through real sockets and judges it by what clients receive and what it
 * logs. The fixture binds a free port, adds sessions and hands back clients that hold the same
 * session id and key. A ping does two jobs: it gives the server a session's address, and its
 * answer marks the point by which earlier datagrams have been handled, so a test can state that
 * something did not arrive. The last two tests use the threaded front instead, where calls are
 * posted.
 */
#include "UdpDatagramProcessor.h"
#include "UdpDatagramProcessorImpl.h"

#include "UserIntercomSummary.h"
#include "UserToRoomRelationSet.h"
#include "client_server_protocol/AudioFrameEvent.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TransmitAudioFrameCommand.h"
#include "client_server_protocol/UdpPingRequest.h"

#include "LogCapture.h"
#include "UdpTestClient.h"

#include <QNetworkInterface>
#include <QTest>

#include <functional>
#include <memory>

using namespace client_server_protocol;
using udp_datagram_processor_impl::UdpDatagramProcessorImpl;

namespace {

using UdpDatagramOf = std::function<QByteArray(UdpTestClient &client)>;

// What the intruder sends again: a datagram a session sent, or one the
// server sent to the listener.
enum class UdpCopied { ListenersPing, TalkersFrame, AnswerToListener, FrameToListener };

// Ids fixed in advance, so that the rows of dropped_data can name sessions that dropped() creates
// later. The first gets a connection but no key, the second has both.
const QByteArray KeylessUdpSessionId(32, 'k');
const QByteArray OtherUdpSessionId(32, 'o');

// (user id, room id) pairs.
using UdpTestPairs = QList<QPair<qint64, qint64>>;

UserToRoomRelationSet udpTestMembers(const UdpTestPairs &userAndRoomIds)
{
    QList<UserToRoomRelation> relations;
    for (const auto &[userId, roomId] : userAndRoomIds)
        relations.append(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    return UserToRoomRelationSet(relations);
}

// The UDP side on the loopback interface, run in the test's thread so
// that each change is in place before the next datagram, and the sessions
// the test adds.
struct UdpProcessorFixture
{
    UdpDatagramProcessorImpl processor;
    quint16 port = 0;

    explicit UdpProcessorFixture(const QString &host = QStringLiteral("127.0.0.1"))
    {
        // Port 0 lets the system pick a free port, and the call returns the one it bound. A result
        // of 0 means the bind failed, and qFatal then ends the program.
        port = processor.restartUdpListener(HostPort(host, 0));
        if (port == 0)
            qFatal("The UDP test processor cannot bind");
    }

    // The connection and its key.
    std::unique_ptr<UdpTestClient> addSession(qint64 userId, const QByteArray &userSessionId = AesCrypt::generateKey(),
                                              const QHostAddress &localAddress = QHostAddress::LocalHost)
    {
        // The connection has to exist before its key is set, as the key is filed under the session
        // id. Until this client sends its first datagram the server has no address for it, so
        // tests ping before they expect relayed audio at it.
        const QByteArray key = AesCrypt::generateKey();
        processor.createUdpConnection(userId, userSessionId, NetworkMessage::userSessionIdHash(userSessionId));
        processor.setUdpCryptKey(userSessionId, key);
        return std::make_unique<UdpTestClient>(userSessionId, key, localAddress);
    }

    // Users 1 and 2 in room 7: a session of 1 talks to it, one of 2 listens.
    std::pair<std::unique_ptr<UdpTestClient>, std::unique_ptr<UdpTestClient>>
    addTalkerAndListener(const QHostAddress &localAddress = QHostAddress::LocalHost)
    {
        processor.setUserToRoomRelations(udpTestMembers({{1, 7}, {2, 7}}));
        std::unique_ptr<UdpTestClient> talker = addSession(1, AesCrypt::generateKey(), localAddress);
        std::unique_ptr<UdpTestClient> listener = addSession(2, AesCrypt::generateKey(), localAddress);
        // The summary's second argument holds the rooms listened to and the third the rooms
        // streamed to, as udpTestSummary names them.
        processor.setUserIntercomSummary(talker->userSessionId(), UserIntercomSummary(1, {}, {7}, {}, {}));
        processor.setUserIntercomSummary(listener->userSessionId(), UserIntercomSummary(2, {7}, {}, {}, {}));
        return {std::move(talker), std::move(listener)};
    }

    // The answer to a ping, which also tells the server where the session is.
    static bool isPingAnswer(const NetworkMessage *message, qint32 requestId)
    {
        if (!message || message->type() != NetworkMessageType::UdpPingResponse)
            return false;
        const auto &response = static_cast<const UdpPingResponse &>(*message);
        return response.requestId() == requestId && response.error() == ResponseError();
    }
    // Reads exactly one message, so the client must have nothing unread: an older answer or a
    // relayed frame waiting in its socket makes this false. Tests use that to show that an earlier
    // datagram was not answered.
    bool ping(UdpTestClient &client, qint32 requestId, const QHostAddress &to = QHostAddress::LocalHost)
    {
        client.send(UdpPingRequest(requestId), port, to);
        return isPingAnswer(client.receiveMessage().get(), requestId);
    }

    // The audio events a client got before the answer to a ping it sends
    // now: the server handles datagrams in order, so nothing relayed
    // earlier can come later.
    QList<AudioFrameEvent> audioBeforePing(UdpTestClient &client, qint32 requestId)
    {
        client.send(UdpPingRequest(requestId), port);
        QList<AudioFrameEvent> events;
        // Messages of other kinds, and answers to other pings, are read and passed over. The loop
        // also ends when a receive yields nothing, so a missing answer cannot hang the test.
        for (;;) {
            const std::unique_ptr<NetworkMessage> message = client.receiveMessage();
            if (!message || isPingAnswer(message.get(), requestId))
                return events;
            if (message->type() == NetworkMessageType::AudioFrameEvent)
                events.append(static_cast<const AudioFrameEvent &>(*message));
        }
    }
};

CorvanAudioFrame udpTestAudioFrame(qint64 sequenceNumber)
{
    // Frames differ in their sequence number alone, which is how a test tells the second frame
    // from a copy of the first.
    return CorvanAudioFrame(AudioCodingFormat::OPUS, AudioSampleFormat::Int16, 48000, 1, QByteArray(60, 'v'),
                            sequenceNumber, 1700000000000);
}

UserIntercomSummary udpTestSummary(qint64 userId, const FlatSet<qint64> &receiveFrom, const FlatSet<qint64> &streamTo)
{
    return UserIntercomSummary(userId, receiveFrom, streamTo, {}, {});
}

// A link-local IPv6 address of an interface that is up, with its scope;
// null on a machine without one.
QHostAddress udpTestLinkLocalAddress()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            // QHostAddress::isLinkLocal is true for IPv4 link-local addresses as well, so the
            // protocol is checked too.
            if (entry.ip().protocol() == QAbstractSocket::IPv6Protocol && entry.ip().isLinkLocal())
                return entry.ip();
        }
    }
    return QHostAddress();
}

} // namespace

Q_DECLARE_METATYPE(UdpDatagramOf)
Q_DECLARE_METATYPE(UdpCopied)

class UdpDatagramProcessorTest : public QObject
{
    Q_OBJECT

private slots:
    // Both layouts: the client's [hash, sealed [id, message]] written byte
    // by byte, the server's sealed [id, message] alone, with a fresh vector
    // each time; several datagrams of one read answered in order.
    void pingsAnsweredInBothLayouts()
    {
        UdpProcessorFixture fixture;
        const std::unique_ptr<UdpTestClient> client = fixture.addSession(3);
        const QByteArray ping = UdpPingRequest(5).toByteArray(false);
        // Hash item 5 + 16 bytes, header of the sealed item 5, vector 16, id item 5 + 32 and
        // header of the message item 5: 84 bytes around the ping. The sum leaves no room for
        // padding, so the sealed content keeps its length.
        QCOMPARE(client->datagramOf(UdpPingRequest(5)).size(), 84 + ping.size());
        // The same request three times has to be three different datagrams: with a repeated vector
        // the second would be refused as a copy.
        for (int i = 0; i < 3; ++i)
            client->send(UdpPingRequest(5), fixture.port);
        QList<QByteArray> vectors;
        for (int i = 0; i < 3; ++i) {
            const QNetworkDatagram answer = client->receive();
            QVERIFY(answer.isValid());
            // The server's layout lacks the hash item and the header of the sealed item, 26 bytes:
            // 84 - 26 = 58, that is vector 16, id item 37 and message header 5.
            const QByteArray pong = UdpPingResponse(5, ResponseError()).toByteArray(false);
            QCOMPARE(answer.data().size(), 58 + pong.size());
            QVERIFY(UdpProcessorFixture::isPingAnswer(client->open(answer.data()).get(), 5));
            QCOMPARE(answer.senderPort(), int(fixture.port));
            vectors.append(answer.data().left(16));
        }
        QVERIFY(vectors[0] != vectors[1] && vectors[1] != vectors[2] && vectors[0] != vectors[2]);

        // Both requests are sent before either answer is read, so the server can find them waiting
        // together. ping() would not do here, as it waits for its answer.
        client->send(UdpPingRequest(6), fixture.port);
        client->send(UdpPingRequest(7), fixture.port);
        QVERIFY(UdpProcessorFixture::isPingAnswer(client->receiveMessage().get(), 6));
        QVERIFY(UdpProcessorFixture::isPingAnswer(client->receiveMessage().get(), 7));
    }

    // Each datagram is dropped without an answer, and the client's next
    // ping is answered as usual; only an unknown hash is logged.
    void dropped_data()
    {
        QTest::addColumn<UdpDatagramOf>("datagramOf");
        QTest::addColumn<QStringList>("log");
        // Captured by value, like the ping below, because the lambdas run in the test function,
        // after this one has returned.
        const auto item = &UdpTestClient::byteArrayItem;
        const QByteArray ping = UdpPingRequest(9).toByteArray(false);
        QTest::newRow("no argument list") << UdpDatagramOf([](UdpTestClient &) { return QByteArray("hello"); })
                                          << QStringList();
        QTest::newRow("hash no ByteArray") << UdpDatagramOf([](UdpTestClient &c) {
            // The valid datagram's first 21 bytes, its hash item, give way to an item of another
            // type; the sealed part behind it is untouched.
            return QByteArray::fromHex("0605000000") + c.datagramOf(UdpPingRequest(9)).mid(21);
        }) << QStringList();
        QTest::newRow("unknown hash") << UdpDatagramOf([item](UdpTestClient &c) {
            return item(NetworkMessage::userSessionIdHash(AesCrypt::generateKey())) + c.datagramOf(UdpPingRequest(9)).mid(21);
        }) << QStringList{"warning UdpConnection not found by userSessionIdHash"};
        QTest::newRow("hash alone") << UdpDatagramOf([item](UdpTestClient &c) { return item(c.userSessionIdHash()); })
                                    << QStringList();
        QTest::newRow("sealed part no ByteArray") << UdpDatagramOf([item](UdpTestClient &c) {
            return item(c.userSessionIdHash()) + QByteArray::fromHex("0605000000");
        }) << QStringList();
        // The cipher would log a line of its own for each of these two.
        QTest::newRow("session without a key yet") << UdpDatagramOf([item, ping](UdpTestClient &c) {
            // The connection is known by its hash but has no key to open the sealed part with, the
            // state a session is in between createUdpConnection and setUdpCryptKey.
            return item(NetworkMessage::userSessionIdHash(KeylessUdpSessionId))
                   + item(c.seal(item(KeylessUdpSessionId) + item(ping), AesCrypt::generateKey()));
        }) << QStringList();
        QTest::newRow("sealed part shorter than a vector") << UdpDatagramOf([item](UdpTestClient &c) {
            return item(c.userSessionIdHash()) + item(QByteArray(12, 'v'));
        }) << QStringList();
        QTest::newRow("sealed with another key") << UdpDatagramOf([item, ping](UdpTestClient &c) {
            return item(c.userSessionIdHash()) + item(c.seal(c.innerList(ping), AesCrypt::generateKey()));
        }) << QStringList();
        QTest::newRow("hash inside in place of the id") << UdpDatagramOf([item, ping](UdpTestClient &c) {
            // The sender has the right key here. The hash travels in the open in front, so finding
            // it inside as well is not taken as proof; the id itself has to be there.
            return item(c.userSessionIdHash())
                   + item(c.seal(item(c.userSessionIdHash()) + item(ping), c.udpCryptKey()));
        }) << QStringList();
        QTest::newRow("another session's id inside") << UdpDatagramOf([item, ping](UdpTestClient &c) {
            // The id belongs to a session the server does know, with a key of its own. It still
            // has to be the id of the session whose hash stands in front.
            return item(c.userSessionIdHash()) + item(c.seal(item(OtherUdpSessionId) + item(ping), c.udpCryptKey()));
        }) << QStringList();
        QTest::newRow("message no ByteArray") << UdpDatagramOf([item](UdpTestClient &c) {
            return item(c.userSessionIdHash())
                   + item(c.seal(item(c.userSessionId()) + QByteArray::fromHex("0605000000"), c.udpCryptKey()));
        }) << QStringList();
        QTest::newRow("message refused") << UdpDatagramOf([item](UdpTestClient &c) {
            // The two bytes are the ping's message type, 381 with its low byte first (0x7d, 0x01),
            // and no arguments follow. Hash, key and id are right, so the two log lines come from
            // reading the message itself.
            return item(c.userSessionIdHash())
                   + item(c.seal(c.innerList(QByteArray::fromHex("7d01")), c.udpCryptKey()));
        }) << QStringList{"critical Wrong args: \"ArgList[]\"", "critical Cannot create UdpPingRequest from QByteArray"};
        // A ping that would open fine if it were inflated.
        QTest::newRow("compressed message") << UdpDatagramOf([item, ping](UdpTestClient &c) {
            return item(c.userSessionIdHash())
                   + item(c.seal(c.innerList(QByteArray::fromHex("007f") + ping.left(2) + qCompress(ping.mid(2))),
                                 c.udpCryptKey()));
        }) << QStringList();
        QTest::newRow("message of another kind") << UdpDatagramOf([](UdpTestClient &c) {
            return c.datagramOf(TcpPingRequest(9, 1, 0));
        }) << QStringList();
    }
    void dropped()
    {
        QFETCH(UdpDatagramOf, datagramOf);
        QFETCH(QStringList, log);
        UdpProcessorFixture fixture;
        // Both named sessions exist before the datagram is built, so the rows that use them test
        // the missing key and the foreign id, not an unknown session.
        fixture.processor.createUdpConnection(4, KeylessUdpSessionId, NetworkMessage::userSessionIdHash(KeylessUdpSessionId));
        const std::unique_ptr<UdpTestClient> other = fixture.addSession(5, OtherUdpSessionId);
        const std::unique_ptr<UdpTestClient> client = fixture.addSession(3);
        // Starts after the setup, whose bind writes a line of its own.
        LogCapture capture;
        client->send(datagramOf(*client), fixture.port);
        // Request id 10 differs from the 9 in the rows. If the dropped datagram were answered,
        // ping() would read that answer first and fail; by its own answer the server has also
        // written whatever it logs about the datagram.
        QVERIFY(fixture.ping(*client, 10));
        QCOMPARE(capture.lines().join(QLatin1Char('\n')), log.join(QLatin1Char('\n')));
    }

    // Anyone who saw a session's hash can send datagrams naming it; none
    // of those that do not prove the session moves its audio.
    void unprovedDatagramsLeaveThePeer()
    {
        UdpProcessorFixture fixture;
        const auto [talker, listener] = fixture.addTalkerAndListener();
        QVERIFY(fixture.ping(*listener, 1));
        UdpTestClient intruder(AesCrypt::generateKey(), AesCrypt::generateKey());
        const auto item = &UdpTestClient::byteArrayItem;
        // Three stages of imitation: the hash alone, the hash before 80 bytes of filler, and a
        // well-formed list with the listener's real id, sealed under a key that is not the
        // listener's.
        intruder.send(item(listener->userSessionIdHash()), fixture.port);
        intruder.send(item(listener->userSessionIdHash()) + item(QByteArray(80, 'x')), fixture.port);
        intruder.send(item(listener->userSessionIdHash())
                          + item(intruder.seal(listener->innerList(UdpPingRequest(2).toByteArray(false)),
                                               AesCrypt::generateKey())),
                      fixture.port);
        talker->send(TransmitAudioFrameCommand(udpTestAudioFrame(1)), fixture.port);
        // Had one of the three moved the listener's address, the frame would go to the intruder's
        // socket and this receive would yield nothing.
        const std::unique_ptr<NetworkMessage> heard = listener->receiveMessage();
        QVERIFY(heard);
        QCOMPARE(heard->type(), NetworkMessageType::AudioFrameEvent);
        QVERIFY(!intruder.socket().hasPendingDatagrams());
    }

    // A copy of a datagram that proved its session, sent again from
    // anywhere, also with bits of its message flipped (the cipher has no
    // tag), is dropped: it neither moves the session's audio to the
    // sender's address nor is answered or relayed a second time. So is a
    // datagram the server sent to the session, put behind its hash: the
    // key seals both directions.
    void copiesAreDropped_data()
    {
        QTest::addColumn<UdpCopied>("copied");
        QTest::addColumn<bool>("isSentByIntruder");
        // A byte of the copy (counted from the end when negative) and
        // the bits flipped in it; none when 0.
        QTest::addColumn<int>("changedAt");
        QTest::addColumn<int>("flipped");
        QTest::addColumn<int>("datagramsBetween");
        QTest::newRow("listener's ping, from another address") << UdpCopied::ListenersPing << true << 0 << 0 << 0;
        QTest::newRow("talker's frame, from another address") << UdpCopied::TalkersFrame << true << 0 << 0 << 0;
        QTest::newRow("listener's ping, from its own address") << UdpCopied::ListenersPing << false << 0 << 0 << 0;
        QTest::newRow("talker's frame, from its own address") << UdpCopied::TalkersFrame << false << 0 << 0 << 0;
        // -1 picks the last byte of the datagram and 1 flips its lowest bit. The vector stays the
        // same, which is why a changed message does not make the copy new.
        QTest::newRow("ping with its request id changed") << UdpCopied::ListenersPing << true << -1 << 1 << 0;
        QTest::newRow("frame with its sound changed") << UdpCopied::TalkersFrame << true << -1 << 1 << 0;
        // After 300 newer vectors the first must still be remembered, so a memory of 300 or fewer
        // would fail here.
        QTest::newRow("ping after the session's later pings") << UdpCopied::ListenersPing << true << 0 << 0 << 300;
        QTest::newRow("frame after the talker's later pings") << UdpCopied::TalkersFrame << true << 0 << 0 << 300;
        QTest::newRow("server's answer to the listener, sent back")
            << UdpCopied::AnswerToListener << true << 0 << 0 << 0;
        QTest::newRow("server's frame to the listener, sent back")
            << UdpCopied::FrameToListener << true << 0 << 0 << 0;
        // The low byte of the message type, 382 made 381: a ping.
        QTest::newRow("server's answer made a ping") << UdpCopied::AnswerToListener << true << 21 + 5 + 16 + 42 << 3
                                                     << 0;
        QTest::newRow("server's answer, sent back after later pings")
            << UdpCopied::AnswerToListener << true << 0 << 0 << 300;
    }
    void copiesAreDropped()
    {
        QFETCH(UdpCopied, copied);
        QFETCH(bool, isSentByIntruder);
        QFETCH(int, changedAt);
        QFETCH(int, flipped);
        QFETCH(int, datagramsBetween);
        UdpProcessorFixture fixture;
        const auto [talker, listener] = fixture.addTalkerAndListener();
        QVERIFY(fixture.ping(*talker, 1));
        QVERIFY(fixture.ping(*listener, 2));
        // The session whose hash the copy names. It sends the pings in between, and the copy
        // itself when the intruder does not.
        UdpTestClient &owner = copied == UdpCopied::TalkersFrame ? *talker : *listener;
        // Sealed once and kept as bytes, because sealing the message again would draw another
        // vector and give a new datagram instead of a copy.
        const QByteArray frame = talker->datagramOf(TransmitAudioFrameCommand(udpTestAudioFrame(1)));
        QByteArray original;
        switch (copied) {
        case UdpCopied::ListenersPing:
            original = listener->datagramOf(UdpPingRequest(3));
            listener->send(original, fixture.port);
            QVERIFY(UdpProcessorFixture::isPingAnswer(listener->receiveMessage().get(), 3));
            break;
        case UdpCopied::TalkersFrame:
            original = frame;
            talker->send(frame, fixture.port);
            // Reading up to the answer also empties the listener's socket, so the frame with
            // number 1 cannot be mistaken later for a relayed copy.
            QCOMPARE(fixture.audioBeforePing(*listener, 3).size(), 1);
            break;
        case UdpCopied::AnswerToListener:
        case UdpCopied::FrameToListener: {
            if (copied == UdpCopied::AnswerToListener)
                listener->send(UdpPingRequest(3), fixture.port);
            else
                talker->send(frame, fixture.port);
            const QNetworkDatagram received = listener->receive();
            QVERIFY(received.isValid());
            QVERIFY(listener->open(received.data()));
            // With the hash added in front, the server's bytes have the shape of a client's
            // datagram: right hash, right key and right id inside.
            original = UdpTestClient::byteArrayItem(listener->userSessionIdHash())
                       + UdpTestClient::byteArrayItem(received.data());
            break;
        }
        }
        for (int i = 0; i < datagramsBetween; ++i)
            QVERIFY(fixture.ping(owner, 100 + i));

        QByteArray copy = original;
        if (flipped) {
            const qsizetype at = changedAt < 0 ? copy.size() + changedAt : changedAt;
            // In the row that makes an answer a ping, 21 + 5 + 16 + 42 = 84 is the first byte of
            // the message: 0x7e ^ 3 = 0x7d, so type 382 reads as 381. The cipher passes a flipped
            // bit on to the same bit of the plain text.
            copy[at] = char(copy.at(at) ^ flipped);
        }
        // The intruder's own id and key play no part, as it sends finished bytes; what counts is
        // its socket, which has another port than the owner's.
        UdpTestClient intruder(AesCrypt::generateKey(), AesCrypt::generateKey());
        (isSentByIntruder ? intruder : owner).send(copy, fixture.port);
        // Frame 2 and the answer to ping 4 have to be the listener's next two messages, in this
        // order. A relayed copy would bring frame 1 first, a second answer to the listener would
        // carry id 3, and a moved address would take frame 2 to the intruder.
        talker->send(TransmitAudioFrameCommand(udpTestAudioFrame(2)), fixture.port);
        listener->send(UdpPingRequest(4), fixture.port);
        const std::unique_ptr<NetworkMessage> heard = listener->receiveMessage();
        QVERIFY(heard);
        QCOMPARE(heard->type(), NetworkMessageType::AudioFrameEvent);
        QCOMPARE(static_cast<const AudioFrameEvent &>(*heard).audioFrame().sequenceNumber(), 2);
        QVERIFY(UdpProcessorFixture::isPingAnswer(listener->receiveMessage().get(), 4));
        // The talker's next message has to be the answer to its own ping too, so the copy brought
        // it nothing either.
        QVERIFY(fixture.ping(*talker, 5));
        QVERIFY(!intruder.socket().hasPendingDatagrams());
    }

    // Sessions: A1 and A2 of user 1 (A1 talks), B of user 2, C of user 3.
    // Rooms: 7 holds users 1 and 2, 9 holds 1 and 3, 8 holds 2 alone.
    void audioRelay_data()
    {
        QTest::addColumn<FlatSet<qint64>>("streamTo");
        QTest::addColumn<bool>("isVoiceEchoEnabled");
        QTest::addColumn<QList<FlatSet<qint64>>>("receiveFrom");
        QTest::addColumn<QList<int>>("heard");
        using Rooms = FlatSet<qint64>;
        using Listens = QList<Rooms>;
        // receiveFrom and heard: A1, A2, B, C.
        QTest::newRow("a member who listens") << Rooms{7} << false << Listens{{}, {}, {7}, {}} << QList<int>{0, 0, 1, 0};
        QTest::newRow("not the talker itself") << Rooms{7} << false << Listens{{7}, {}, {7}, {}}
                                              << QList<int>{0, 0, 1, 0};
        QTest::newRow("the talker with voice echo") << Rooms{7} << true << Listens{{7}, {}, {7}, {}}
                                                   << QList<int>{1, 0, 1, 0};
        QTest::newRow("echo without listening") << Rooms{7} << true << Listens{{}, {}, {7}, {}}
                                               << QList<int>{0, 0, 1, 0};
        // A2 belongs to the same user as the talker but is another session, so A1's echo flag, off
        // here, does not bear on it.
        QTest::newRow("the talker's other session") << Rooms{7} << false << Listens{{}, {7}, {7}, {}}
                                                   << QList<int>{0, 1, 1, 0};
        // A2 shares both rooms with the talker and listens to both, yet gets the frame once; B
        // gets it through 7 and C through 9.
        QTest::newRow("two rooms, heard once each") << Rooms{7, 9} << false << Listens{{}, {7, 9}, {7}, {9}}
                                                   << QList<int>{0, 1, 1, 1};
        // Listening to 9 is no way into 7's audio, and membership of 7 no
        // way into 9's.
        QTest::newRow("listens to a room it is not in") << Rooms{7, 9} << false << Listens{{}, {}, {9}, {7}}
                                                       << QList<int>{0, 0, 0, 0};
        QTest::newRow("talker not a member") << Rooms{8} << false << Listens{{}, {}, {8}, {}}
                                            << QList<int>{0, 0, 0, 0};
        QTest::newRow("nothing streamed") << Rooms{} << true << Listens{{7}, {7}, {7}, {9}} << QList<int>{0, 0, 0, 0};
    }
    void audioRelay()
    {
        QFETCH(FlatSet<qint64>, streamTo);
        QFETCH(bool, isVoiceEchoEnabled);
        QFETCH(QList<FlatSet<qint64>>, receiveFrom);
        QFETCH(QList<int>, heard);
        UdpProcessorFixture fixture;
        fixture.processor.setUserToRoomRelations(udpTestMembers({{1, 7}, {2, 7}, {1, 9}, {3, 9}, {2, 8}}));
        const QList<qint64> userIds{1, 1, 2, 3};
        std::vector<std::unique_ptr<UdpTestClient>> clients;
        for (int i = 0; i < 4; ++i) {
            clients.push_back(fixture.addSession(userIds[i]));
            fixture.processor.setUserIntercomSummary(clients[i]->userSessionId(),
                                                     udpTestSummary(userIds[i], receiveFrom[i], i == 0 ? streamTo : FlatSet<qint64>()));
            QVERIFY(fixture.ping(*clients[i], 1));
        }
        fixture.processor.setVoiceEchoEnabled(clients[0]->userSessionId(), isVoiceEchoEnabled);

        const TransmitAudioFrameCommand command(udpTestAudioFrame(41));
        clients[0]->send(command, fixture.port);
        for (int i = 0; i < 4; ++i) {
            // A1 is read first, and by the answer to its ping the server has relayed the frame to
            // the others as well, whose pings come later.
            const QList<AudioFrameEvent> events = fixture.audioBeforePing(*clients[i], 2);
            QCOMPARE(events.size(), heard[i]);
            for (const AudioFrameEvent &event : events) {
                QCOMPARE(event.senderUserId(), qint64(1));
                QCOMPARE(event.audioFrame().toByteArray().toHex(), command.audioFrame().toByteArray().toHex());
            }
        }
    }

    // Changes of memberships apply to the members held, deletions first:
    // talker 1 and listener 2 start in room 7.
    void relayFollowsMembershipChanges_data()
    {
        using Pairs = UdpTestPairs;
        QTest::addColumn<Pairs>("created");
        QTest::addColumn<Pairs>("deleted");
        QTest::addColumn<int>("heard");
        QTest::newRow("listener leaves") << Pairs{} << Pairs{{2, 7}} << 0;
        QTest::newRow("talker leaves") << Pairs{} << Pairs{{1, 7}} << 0;
        // With creations first, the new pair would be one already held and the deletion would then
        // remove it, leaving 0.
        QTest::newRow("listener leaves and comes back") << Pairs{{2, 7}} << Pairs{{2, 7}} << 1;
        QTest::newRow("room emptied and filled again") << Pairs{{1, 7}, {2, 7}} << Pairs{{1, 7}, {2, 7}} << 1;
        // User 3 is not in room 7 and user 2 not in room 9, so these deletions find nothing to
        // remove and must leave the held pairs alone.
        QTest::newRow("pairs not held") << Pairs{} << Pairs{{3, 7}, {2, 9}} << 1;
        QTest::newRow("other rooms") << Pairs{{2, 9}, {3, 9}} << Pairs{{1, 9}} << 1;
        // A pair created twice counts once: the listener gets one frame, not two.
        QTest::newRow("listener comes in a second time") << Pairs{{2, 7}} << Pairs{} << 1;
    }
    void relayFollowsMembershipChanges()
    {
        QFETCH(UdpTestPairs, created);
        QFETCH(UdpTestPairs, deleted);
        QFETCH(int, heard);
        UdpProcessorFixture fixture;
        const auto [talker, listener] = fixture.addTalkerAndListener();
        QVERIFY(fixture.ping(*listener, 1));
        QVERIFY(fixture.ping(*talker, 1));
        fixture.processor.changeUserToRoomRelations(udpTestMembers(created), udpTestMembers(deleted));
        talker->send(TransmitAudioFrameCommand(udpTestAudioFrame(2)), fixture.port);
        QCOMPARE(fixture.audioBeforePing(*listener, 2).size(), heard);
    }

    // The recipients follow every change: a listener who leaves the room
    // or stops listening, a session that ends, a session that comes, an
    // echo flag that changes.
    void relayFollowsChanges()
    {
        UdpProcessorFixture fixture;
        const auto [boundTalker, listener] = fixture.addTalkerAndListener();
        // clang 14, which the file check uses, cannot capture a structured
        // binding in a lambda.
        const auto &talker = boundTalker;
        QVERIFY(fixture.ping(*listener, 1));
        // Sends one frame and counts the audio the client gets before the answer to its ping. The
        // sequence number serves as the request id as well, so it must be new for that client and
        // fit qint32.
        const auto heardFrames = [&](qint64 sequenceNumber, UdpTestClient &client) {
            talker->send(TransmitAudioFrameCommand(udpTestAudioFrame(sequenceNumber)), fixture.port);
            return fixture.audioBeforePing(client, qint32(sequenceNumber)).size();
        };
        QCOMPARE(heardFrames(1, *listener), 1);
        // The call replaces the whole set, so leaving out {2, 7} takes user 2 from the room; the
        // full set two lines on brings it back.
        fixture.processor.setUserToRoomRelations(udpTestMembers({{1, 7}}));
        QCOMPARE(heardFrames(2, *listener), 0);
        fixture.processor.setUserToRoomRelations(udpTestMembers({{1, 7}, {2, 7}}));
        QCOMPARE(heardFrames(3, *listener), 1);
        fixture.processor.setUserIntercomSummary(listener->userSessionId(), udpTestSummary(2, {}, {}));
        QCOMPARE(heardFrames(4, *listener), 0);
        fixture.processor.setUserIntercomSummary(listener->userSessionId(), udpTestSummary(2, {7}, {}));
        QCOMPARE(heardFrames(5, *listener), 1);

        // A new session has no address until its first datagram.
        const std::unique_ptr<UdpTestClient> second = fixture.addSession(2);
        fixture.processor.setUserIntercomSummary(second->userSessionId(), udpTestSummary(2, {7}, {}));
        // One frame is checked at two clients here, so heardFrames does not fit. Frame 6 goes out
        // before the second session has sent anything, so it gets 0; the ping of that check tells
        // the server its address, and frame 7 reaches it.
        talker->send(TransmitAudioFrameCommand(udpTestAudioFrame(6)), fixture.port);
        QCOMPARE(fixture.audioBeforePing(*listener, 6).size(), 1);
        QCOMPARE(fixture.audioBeforePing(*second, 6).size(), 0);
        QCOMPARE(heardFrames(7, *second), 1);
        QCOMPARE(fixture.audioBeforePing(*listener, 7).size(), 1);

        fixture.processor.deleteUdpConnectionByUserSessionId(listener->userSessionId());
        QCOMPARE(heardFrames(8, *second), 1);
        QVERIFY(!listener->socket().hasPendingDatagrams());

        // The talker's echo, turned on and off while it talks.
        fixture.processor.setUserIntercomSummary(talker->userSessionId(), udpTestSummary(1, {7}, {7}));
        QCOMPARE(heardFrames(9, *talker), 0);
        fixture.processor.setVoiceEchoEnabled(talker->userSessionId(), true);
        QCOMPARE(heardFrames(10, *talker), 1);
        fixture.processor.setVoiceEchoEnabled(talker->userSessionId(), false);
        QCOMPARE(heardFrames(11, *talker), 0);
    }

    // Bound to every address, the server answers from the one each client
    // wrote to, also with audio that another client's datagram caused; a
    // link-local client is answered through the interface of its scope.
    void repliesLeaveFromTheAddressReached_data()
    {
        QTest::addColumn<QString>("boundHost");
        QTest::addColumn<QHostAddress>("clientAddress");
        QTest::addColumn<QHostAddress>("serverAddress");
        QTest::newRow("second IPv4 loopback address")
            << QStringLiteral("0.0.0.0") << QHostAddress(QHostAddress::LocalHost)
            << QHostAddress(QStringLiteral("127.0.0.2"));
        // Null without such an interface; the row is still added and the test skips it. Client and
        // server use the same address, scope included.
        const QHostAddress linkLocal = udpTestLinkLocalAddress();
        QTest::newRow("IPv6 link-local address") << QStringLiteral("::") << linkLocal << linkLocal;
    }
    void repliesLeaveFromTheAddressReached()
    {
        QFETCH(QString, boundHost);
        QFETCH(QHostAddress, clientAddress);
        QFETCH(QHostAddress, serverAddress);
        if (clientAddress.isNull())
            QSKIP("No interface with a link-local IPv6 address");
        UdpProcessorFixture fixture(boundHost);
        const auto [talker, listener] = fixture.addTalkerAndListener(clientAddress);
        // The listener writes to serverAddress, the talker below to clientAddress. In the IPv4 row
        // the frame therefore reaches the server at one address and has to leave for the listener
        // from the other.
        listener->send(UdpPingRequest(1), fixture.port, serverAddress);
        const QNetworkDatagram answer = listener->receive();
        QVERIFY(UdpProcessorFixture::isPingAnswer(listener->open(answer.data()).get(), 1));
        QCOMPARE(answer.senderAddress(), serverAddress);
        QVERIFY(fixture.ping(*talker, 1, clientAddress));
        talker->send(TransmitAudioFrameCommand(udpTestAudioFrame(1)), fixture.port, clientAddress);
        const QNetworkDatagram heard = listener->receive();
        QCOMPARE(heard.senderAddress(), serverAddress);
        const std::unique_ptr<NetworkMessage> event = listener->open(heard.data());
        QVERIFY(event && event->type() == NetworkMessageType::AudioFrameEvent);
    }

    // A flood of unknown hashes writes one line, not one per datagram.
    void unknownSessionsLogOnce()
    {
        UdpProcessorFixture fixture;
        const std::unique_ptr<UdpTestClient> client = fixture.addSession(3);
        UdpTestClient stranger(AesCrypt::generateKey(), AesCrypt::generateKey());
        LogCapture capture;
        // The ids belong to no connection. The client's ping is handled after these 50, so by its
        // answer a line for each of them would be in the capture.
        for (int i = 0; i < 50; ++i)
            stranger.send(UdpPingRequest(i), fixture.port);
        QVERIFY(fixture.ping(*client, 1));
        QCOMPARE(capture.lines(), QStringList{"warning UdpConnection not found by userSessionIdHash"});
    }

    // The UDP thread: calls posted from the main thread run there in the
    // order posted, a key right after its connection; the listener binds
    // before the call returns and binds the same port again.
    void threadRunsPostedCalls()
    {
        UdpDatagramProcessor processor(nullptr);
        QVERIFY(processor.restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), 0)));
        const quint16 port = processor.localPort();
        const QByteArray userSessionId = AesCrypt::generateKey();
        const QByteArray key = AesCrypt::generateKey();
        processor.createUdpConnection(3, userSessionId, NetworkMessage::userSessionIdHash(userSessionId));
        processor.setUdpCryptKey(userSessionId, key);
        UdpTestClient client(userSessionId, key);
        // A datagram may overtake the posted calls; the client tries again.
        const auto answered = [&](qint32 requestId) {
            // A late answer to an earlier request has another id and costs one try, after which
            // the request is sent again. A hundred tries bound the wait when no answer comes at
            // all.
            for (int attempt = 0; attempt < 100; ++attempt) {
                client.send(UdpPingRequest(requestId), port);
                if (UdpProcessorFixture::isPingAnswer(client.receiveMessage(200).get(), requestId))
                    return true;
            }
            return false;
        };
        QVERIFY(answered(1));
        {
            LogCapture capture;
            // Binding the port still in use by this processor needs the old socket released first.
            // The one expected line shows that no error was logged on the way.
            QVERIFY(processor.restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), port)));
            QCOMPARE(processor.localPort(), port);
            QCOMPARE(capture.lines(), QStringList{QStringLiteral("debug Successfully bound to 127.0.0.1:%1. Waiting for "
                                                                 "incoming datagrams.")
                                                      .arg(port)});
        }
        // No session was added again, so the connection and its key have to outlast the restart of
        // the listener.
        QVERIFY(answered(2));
        // Order matters here: a creation run before the deletion would be refused, as the session
        // id is still held, and the deletion would then leave no connection.
        processor.deleteUdpConnectionByUserSessionId(userSessionId);
        processor.createUdpConnection(3, userSessionId, NetworkMessage::userSessionIdHash(userSessionId));
        const QByteArray renewed = AesCrypt::generateKey();
        processor.setUdpCryptKey(userSessionId, renewed);
        client.setUdpCryptKey(renewed);
        QVERIFY(answered(3));
    }

    // Only start-up failures end the program: the caller learns of this one.
    void bindFailure()
    {
        QUdpSocket taken;
        // DontShareAddress keeps a second socket from binding this port, so the processor's bind
        // below has to fail.
        QVERIFY(taken.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
        UdpDatagramProcessor refused(nullptr);
        LogCapture capture;
        QVERIFY(!refused.restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), taken.localPort())));
        QCOMPARE(refused.localPort(), quint16(0));
        QCOMPARE(capture.lines().join(QLatin1Char('\n')),
                 QStringList({"critical UdpListener socket error: QAbstractSocket::AddressInUseError \"The bound address "
                              "is already in use\"",
                              QStringLiteral("critical Failed to bind UDP socket to: \"127.0.0.1:%1\"").arg(taken.localPort())})
                     .join(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(UdpDatagramProcessorTest)
#include "UdpDatagramProcessorTest.moc"
