/*
 * Checks what InitialDataFiller puts into an empty database and that it leaves a filled one alone.
 * Each case gets a new engine and server from init(), and cleanup() takes them down and deletes
 * the database file, so no case sees the users of another. firstStart() reads everything back
 * through the engine: first users and pictures, then rooms and members, and last the messages,
 * with the two verify helpers.
 */
#include "InitialDataFiller.h"

#include "CorvanServer.h"
#include "EngineImpl.h"
#include "RoomEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TestCertificate.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The data of a first start on a real engine over a temporary database.
class InitialDataFillerTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all cases, so the database file in it has to be removed after each of
    // them.
    QTemporaryDir m_dir;
    SslCertificate m_certificate;
    // The server keeps using the engine through a plain pointer, so the engine must outlive it;
    // being declared first, it is also destroyed last.
    std::unique_ptr<engine_impl::EngineImpl> m_engine;
    std::unique_ptr<CorvanServer> m_server;

    Engine *engine() const { return m_engine.get(); }

    // The one message of the room, by the author, in HTML.
    void verifyOnlyMessage(const Room &room, const User &author, const QString &part)
    {
        // A failed check returns only from this helper, not from the test function that called it.
        // The test is still marked as failed, but its later checks run.
        QVERIFY(!room.isNull());
        // With exactly one message in the room, the last message read below is also the first.
        QCOMPARE(engine()->textMessageEngine()->textMessageIdToLastModifiedMapByRoomId(room.roomId()).size(), 1);
        const TextMessage message = engine()->textMessageEngine()->findLastTextMessageByRoomId(room.roomId());
        QCOMPARE(message.userId(), author.userId());
        QCOMPARE(message.parentTextMessageId(), qint64(0));
        QCOMPARE(message.textMessageType(), TextMessageType::Regular);
        QCOMPARE(message.textMarkupType(), TextMarkupType::TextHtml);
        QVERIFY2(message.text().contains(part), qPrintable(message.text()));
    }

    // The password that the greeting of the test user names, checked against his account.
    void verifyGreeting(const User &user, const Room &room)
    {
        const TextMessage message = engine()->textMessageEngine()->findLastTextMessageByRoomId(room.roomId());
        // Captures the user name and the password from the list item. The classes exclude "<", so
        // neither capture can run past its own em element.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("<em>([^<]+)</em> with the password <em>([^<]+)</em>\\.</li>"))
                .match(message.text());
        QVERIFY2(match.hasMatch(), qPrintable(message.text()));
        QCOMPARE(match.captured(1), user.userName());
        // The plain password isn't stored, so the one in the text is hashed and compared with the
        // account's hash. This works because equal passwords give equal hashes here.
        QCOMPARE(User::calculatePasswordHash(match.captured(2)), user.passwordHash());
        // A generated password is expected, long enough not to be a fixed word or the user's name.
        QVERIFY(match.captured(2).size() >= 16);
    }

private slots:
    void initTestCase()
    {
        m_certificate = makeTestCertificate();
        QVERIFY(!m_certificate.isNull());
    }
    void init()
    {
        m_engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(m_dir.filePath(QStringLiteral("c.db"))),
                                                         nullptr),
            nullptr);
        m_server = std::make_unique<CorvanServer>(
            CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), m_certificate, false,
                                 m_dir.filePath(QStringLiteral("attachments")), 1800, 604800),
            engine(), nullptr);
    }
    void cleanup()
    {
        // The server goes before the engine it points to, and the file is removed only when the
        // engine is gone, since some platforms refuse to delete an open file.
        m_server.reset();
        m_engine.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("c.db")));
    }

    void firstStart_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("on premises") << false;
        QTest::newRow("cloud") << true;
    }
    void firstStart()
    {
        QFETCH(bool, cloud);
        // Taken before the filling, as the lower bound for the creation times checked below.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        InitialDataFiller::fillDatabaseIfEmpty(QString(), cloud, m_server.get());

        const QList<User> users = engine()->userEngine()->allUsers().users();
        QCOMPARE(users.size(), 3);
        const User &admin = users.at(0);
        const User &bob = users.at(1);
        const User &alice = users.at(2);
        const QStringList names{admin.userName(), bob.userName(), alice.userName()};
        // The order counts as well: the references above rely on the administrator coming first,
        // then Bob, then Alice.
        QCOMPARE(names, (QStringList{"admin", "bob", "alice"}));
        const QStringList nicknames{admin.properties().nickname(), bob.properties().nickname(),
                                    alice.properties().nickname()};
        QCOMPARE(nicknames, (QStringList{"Admin", "Bob (Test User)", "Alice (Test User)"}));
        QVERIFY(admin.isAdmin() && !bob.isAdmin() && !alice.isAdmin());
        for (const User &user : users) {
            QCOMPARE(user.status(), UserStatus::Active);
            QCOMPARE(user.createdUtcMillis(), user.lastModifiedUtcMillis());
            // Only the administrator of a cloud installation is exempt from the lower bound,
            // because that account carries the time 0.
            QVERIFY(user.createdUtcMillis() >= (cloud && user.isAdmin() ? 0 : before));
            // Compares two truth values, so it fails both when the cloud administrator has a real
            // time and when anybody else has 0.
            QCOMPARE(user.createdUtcMillis() == 0, cloud && user.isAdmin());

            const UserPicture picture = engine()->userPictureEngine()->findUserPictureByUserId(user.userId());
            QImage image;
            QVERIFY(image.loadFromData(picture.imageData(), "PNG"));
            QCOMPARE(image.size(), QSize(400, 400));
        }
        // A set drops duplicates, so three entries mean that no two accounts share a password.
        QCOMPARE(QSet<QString>({admin.passwordHash(), bob.passwordHash(), alice.passwordHash()}).size(), 3);

        RoomEngine *rooms = engine()->roomEngine();
        const Room bobRoom = rooms->findPrivateRoomByUserIds(admin.userId(), bob.userId());
        const Room aliceRoom = rooms->findPrivateRoomByUserIds(admin.userId(), alice.userId());
        // The administrator has two private rooms and the public one, the test users one private
        // room and the public one. That leaves no private room between Bob and Alice.
        QCOMPARE(rooms->roomsByUserId(admin.userId()).rooms().size(), 3);
        QCOMPARE(rooms->roomsByUserId(bob.userId()).rooms().size(), 2);
        QCOMPARE(rooms->roomsByUserId(alice.userId()).rooms().size(), 2);
        Room welcome;
        const RoomSet allRooms = rooms->allRooms();
        QCOMPARE(allRooms.rooms().size(), 3);
        // Picks out the one room that isn't private. If there were none, welcome would stay null
        // and the name check below would fail.
        for (const Room &room : allRooms.rooms()) {
            if (room.roomType() == RoomType::Public)
                welcome = room;
        }
        QCOMPARE(welcome.roomName(), QStringLiteral("Welcome!"));
        QVERIFY(welcome.createdUtcMillis() >= before);
        QCOMPARE(welcome.properties().toString(), RoomProperties().toString());
        QCOMPARE(engine()->userToRoomRelationEngine()->userIdsByRoomId(welcome.roomId()).list(),
                 (QList<qint64>{admin.userId(), bob.userId(), alice.userId()}));
        // Membership alone isn't enough: the room must also be pinned for each of the three users.
        for (const User &user : users) {
            QVERIFY(engine()
                        ->userToRoomRelationEngine()
                        ->findUserToRoomRelationByUserIdAndRoomId(user.userId(), welcome.roomId())
                        .properties()
                        .isPinned());
        }

        verifyOnlyMessage(bobRoom, bob, QStringLiteral("<p>Hello, I'm a test user."));
        verifyOnlyMessage(aliceRoom, alice, QStringLiteral("<p>Hello, I'm a test user."));
        // The welcome text comes from Bob, not from the administrator, and the name of the room
        // isn't part of the check.
        verifyOnlyMessage(welcome, bob, QStringLiteral("<h2>Welcome to Corvan Messenger!\U0001F44B</h2>"));
        verifyGreeting(bob, bobRoom);
        verifyGreeting(alice, aliceRoom);
    }

    void notEmpty_data()
    {
        QTest::addColumn<QString>("testDataFillerConfig");
        QTest::newRow("initial data") << QString();
        // No file is needed at this path: a database with a user must stay as it is, whichever
        // kind of filling is asked for.
        QTest::newRow("test data") << QStringLiteral("/nonexistent/test-data.json");
    }
    // One user of any status is enough to leave the database as it is.
    void notEmpty()
    {
        QFETCH(QString, testDataFillerConfig);
        UserEngine *users = engine()->userEngine();
        // A suspended administrator under another name than "admin", so that a check for active
        // users or for that name would wrongly find the database empty.
        users->createUser(User(users->nextUserId(), QStringLiteral("root"), User::calculatePasswordHash("x"),
                               UserStatus::Suspended, true, UserProperties(), 1, 1));
        InitialDataFiller::fillDatabaseIfEmpty(testDataFillerConfig, false, m_server.get());
        // Still the one user from above and no room, so neither kind of filling has added
        // anything.
        QCOMPARE(users->allUsers().size(), 1);
        QCOMPARE(engine()->roomEngine()->allRooms().rooms().size(), 0);
    }
};

// Runs without a window system; loading and measuring a QImage needs none.
QTEST_GUILESS_MAIN(InitialDataFillerTest)
#include "InitialDataFillerTest.moc"
