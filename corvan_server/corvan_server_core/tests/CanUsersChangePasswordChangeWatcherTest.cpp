#include "CanUsersChangePasswordChangeWatcher.h"

#include "PermissionsFixture.h"
#include "ServerFixture.h"
#include "ServerPropertyEngine.h"
#include "TestApplication.h"
#include "client_server_protocol/DataSyncRequiredEvent.h"

#include <QTest>

using namespace client_server_protocol;

class CanUsersChangePasswordChangeWatcherTest : public QObject
{
    Q_OBJECT

private slots:
    // Users 3 and 4 are held to change their passwords, user 5 is not. Only
    // a change of canChangePassword to Denied clears the flag, of every
    // user that has it, without touching anything else of theirs.
    void denyingPasswordChangesClearsTheForcedChange_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("isCleared");
        QTest::newRow("granted to denied") << "canChangePassword=G" << "canChangePassword=D" << true;
        QTest::newRow("inherited to denied") << "" << "canChangePassword=D" << true;
        QTest::newRow("denied to inherited") << "canChangePassword=D" << "" << false;
        QTest::newRow("denied to granted") << "canChangePassword=D" << "canChangePassword=G" << false;
        QTest::newRow("another right denied") << "" << "canCreatePublicRoom=D" << false;
    }
    void denyingPasswordChangesClearsTheForcedChange()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, isCleared);
        ServerFixture f;
        f.engine()->serverPropertyEngine()->setBasicGlobalPermissions(permissions_text::global(before));
        UserEngine *users = f.engine()->userEngine();
        for (qint64 userId : {3, 4, 5})
            users->createUser(PermissionsFixture::user(userId, UserStatus::Active, false, {}, userId != 5));
        const User stored = users->findUserByUserId(3);

        f.engine()->serverPropertyEngine()->setBasicGlobalPermissions(permissions_text::global(after));
        for (qint64 userId : {3, 4})
            QCOMPARE(users->findUserByUserId(userId).properties().isUserForcedToChangeItsPassword(), !isCleared);
        QVERIFY(!users->findUserByUserId(5).properties().isUserForcedToChangeItsPassword());
        const User cleared = users->findUserByUserId(3);
        QCOMPARE(cleared.userName(), stored.userName());
        QCOMPARE(cleared.passwordHash(), stored.passwordHash());
        QCOMPARE(cleared.properties().firstName(), stored.properties().firstName());
        QCOMPARE(cleared.lastModifiedUtcMillis() > stored.lastModifiedUtcMillis(), isCleared);
    }

    // The cleared flag is a change of the user through the engine: his
    // sessions stay, and the users related to him are told to sync.
    void clearingKeepsTheSessionsAndTellsRelatedUsers()
    {
        ServerFixture f;
        f.engine()->userEngine()->createUser(PermissionsFixture::user(3, UserStatus::Active, false, {}, true));
        f.addUser(4);
        f.addRoom(10, {3, 4});
        // The set-up's own sync goes out before anybody is connected.
        f.advanceClock(1000);
        QTest::qWait(120);
        QPointer<UserSession> session = f.createSession(3);
        ServerFixture::Client roomMate = f.connect(f.createSession(4));

        f.engine()->serverPropertyEngine()->setBasicGlobalPermissions(
            permissions_text::global(QStringLiteral("canChangePassword=D")));
        f.advanceClock(2000);
        QCOMPARE(ServerFixture::received(roomMate, NetworkMessageType::DataSyncRequiredEvent, 1),
                 QList<QByteArray>{DataSyncRequiredEvent(false).toByteArray(false)});
        QVERIFY(session);
    }
};

CORVAN_TEST_APPLICATION_MAIN(CanUsersChangePasswordChangeWatcherTest)
#include "CanUsersChangePasswordChangeWatcherTest.moc"
