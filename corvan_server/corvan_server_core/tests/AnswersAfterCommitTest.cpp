#include "FaultySyncVfs.h"
#include "LogCapture.h"
#include "ServerFixture.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatement.h"
#include "TcpConnectionOutbox.h"
#include "TestApplication.h"
#include "TextMessageEngine.h"
#include "client_server_protocol/RenamePublicRoomRequest.h"
#include "client_server_protocol/TextMessageCreatedEvent.h"

#include <QRegularExpression>
#include <QTimer>

#include <sys/ioctl.h>

#include <chrono>
#include <thread>

using namespace client_server_protocol;

namespace {

// One turn: the member is answered something first, as a request that
// writes nothing would be, then the message is written, as a request
// handler writes. Not a ping's answer: that waits for no other write.
qint64 answersAfterCommitWriteInATurn(Engine *engine, TcpConnection *member)
{
    qint64 textMessageId = 0;
    QTimer::singleShot(0, [engine, member, &textMessageId] {
        member->sendToClient(RenamePublicRoomResponse(1, ResponseError()));
        textMessageId = engine->textMessageEngine()->createTextMessage(
            2, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("stored?"),
            TextMessageProperties());
    });
    if (!QTest::qWaitFor([&textMessageId] { return textMessageId != 0; }, TlsTestClient::Wait))
        qFatal("The write's turn never ran");
    return textMessageId;
}

// Users 2 and 3 share room 10; 3 is connected, with what its log-in sent
// already taken.
struct AnswersAfterCommitRoom
{
    ServerFixture f;
    ServerFixture::Client member;

    AnswersAfterCommitRoom()
    {
        f.addUser(2);
        f.addUser(3);
        f.addRoom(10, {2, 3});
        member = f.connect(f.createSession(3));
        QTest::qWait(300);
        member.tls->takePayloads();
    }
};

} // namespace

// What reports a write reaches clients only once the disk has its turn, and
// a turn the disk fails reports nothing stored.
class AnswersAfterCommitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FaultySyncVfs::install(); }
    void cleanup() { FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass); }

    // The disk holds the turn's flush back: meanwhile the kernel has no
    // byte for the member, not even the answer that came before the write,
    // and both follow once the disk lets go.
    void eventWaitsForTheCommit()
    {
        AnswersAfterCommitRoom room;
        const int heldBefore = FaultySyncVfs::heldSyncs();
        int bytesWhileHeld = -1;
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Hold);
        std::thread disk([&] {
            for (int i = 0; i < TlsTestClient::Wait && FaultySyncVfs::heldSyncs() == heldBefore; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Long enough for a socket worker to write what it was handed.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::ioctl(int(room.member.tls->socket().socketDescriptor()), FIONREAD, &bytesWhileHeld);
            FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass);
        });
        const qint64 textMessageId = answersAfterCommitWriteInATurn(room.f.engine(), room.member.connection);
        const QList<QByteArray> received = ServerFixture::received(
            room.member, {NetworkMessageType::RenamePublicRoomResponse, NetworkMessageType::TextMessageCreatedEvent}, 2);
        disk.join();

        QVERIFY(FaultySyncVfs::heldSyncs() > heldBefore);
        QCOMPARE(bytesWhileHeld, 0);
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.first(), RenamePublicRoomResponse(1, ResponseError()).toByteArray(false));
        const std::unique_ptr<NetworkMessage> event(NetworkMessage::createFromByteArray(received.last()));
        QCOMPARE(static_cast<const TextMessageCreatedEvent &>(*event).textMessage().textMessageId(), textMessageId);
    }

    // The disk fails the turn's flush: the member hears nothing of the
    // write, the answer of the turn comes as a failure, its connection is
    // closed so that its client resynchronises, and the engine tells what
    // the database file holds.
    void failedCommitClosesWhoWasToHear()
    {
        AnswersAfterCommitRoom room;
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Fail);
        LogCapture capture;
        const qint64 textMessageId = answersAfterCommitWriteInATurn(room.f.engine(), room.member.connection);
        QVERIFY(QTest::qWaitFor([&room] { return room.member.connection.isNull(); }, TlsTestClient::Wait));
        QVERIFY(QTest::qWaitFor([&room] { return !room.member.tls->isConnected(); }, TlsTestClient::Wait));
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass);

        QCOMPARE(ServerFixture::received(room.member, {NetworkMessageType::RenamePublicRoomResponse,
                                                        NetworkMessageType::TextMessageCreatedEvent}, 1),
                 QList<QByteArray>{RenamePublicRoomResponse(1, ResponseError(ResponseErrorCode::ServerError,
                                                                             TcpConnectionOutbox::StorageFailureText))
                                       .toByteArray(false)});
        const QStringList closing = capture.lines().filter(QRegularExpression(
            QStringLiteral("^critical The writes of a turn could not be stored; its answers leave as failures, "
                           "its events are dropped and the 1 connections that were to receive them are closed")));
        QCOMPARE(closing.size(), 1);

        // Another turn writes, and the engine and the file agree on the message.
        room.f.addUser(4);
        QTest::qWait(50);
        SQLiteDatabase file(room.f.database.folder.filePath(QStringLiteral("corvan.db")));
        SQLiteStatement select(QStringLiteral("SELECT COUNT(*) FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"), &file);
        select.bind(1, textMessageId);
        QVERIFY(select.nextRow());
        qint64 count = -1;
        select.column(0, &count);
        const bool isOnDisk = count == 1;
        QCOMPARE(!room.f.engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId).isNull(),
                 isOnDisk);
    }
};

CORVAN_TEST_APPLICATION_MAIN(AnswersAfterCommitTest)
#include "AnswersAfterCommitTest.moc"
