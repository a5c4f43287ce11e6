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
    // user that has it and may not change his password now, without
    // touching anything else of theirs. The flagged users have the personal
    // values and the role of the row.
    void denyingPasswordChangesClearsTheForcedChange_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("isSuspended");
        QTest::addColumn<bool>("isCleared");
        QTest::newRow("granted to denied") << "canChangePassword=G" << "canChangePassword=D" << "" << false << false
                                           << true;
        QTest::newRow("inherited to denied") << "" << "canChangePassword=D" << "" << false << false << true;
        QTest::newRow("denied to inherited") << "canChangePassword=D" << "" << "" << false << false << false;
        QTest::newRow("denied to granted") << "canChangePassword=D" << "canChangePassword=G" << "" << false << false
                                           << false;
        QTest::newRow("another right denied") << "" << "canCreatePublicRoom=D" << "" << false << false << false;
        // The server's denial is one layer of the right.
        QTest::newRow("denied, personally granted") << "" << "canChangePassword=D" << "canChangePassword=G" << false
                                                    << false << false;
        QTest::newRow("denied, personally denied") << "" << "canChangePassword=D" << "canChangePassword=D" << false
                                                   << false << true;
        QTest::newRow("denied, another right personally granted")
            << "" << "canChangePassword=D" << "canCreatePublicRoom=G" << false << false << true;
        QTest::newRow("denied, active administrator") << "" << "canChangePassword=D" << "" << true << false << false;
        QTest::newRow("denied, suspended administrator") << "" << "canChangePassword=D" << "" << true << true << true;
    }
    void denyingPasswordChangesClearsTheForcedChange()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, personal);
        QFETCH(bool, isAdmin);
        QFETCH(bool, isSuspended);
        QFETCH(bool, isCleared);
        ServerFixture f;
        f.engine()->serverPropertyEngine()->setBasicGlobalPermissions(permissions_text::global(before));
        UserEngine *users = f.engine()->userEngine();
        const UserStatus status = isSuspended ? UserStatus::Suspended : UserStatus::Active;
        const GlobalPermissions personalPermissions = permissions_text::global(personal);
        for (qint64 userId : {3, 4})
            users->createUser(PermissionsFixture::user(userId, status, isAdmin, personalPermissions, true));
        users->createUser(PermissionsFixture::user(5, UserStatus::Active, false, {}, false));
        const User stored = users->findUserByUserId(3);

        f.engine()->serverPropertyEngine()->setBasicGlobalPermissions(permissions_text::global(after));
        for (qint64 userId : {3, 4})
            QCOMPARE(users->findUserByUserId(userId).properties().isUserForcedToChangeItsPassword(), !isCleared);
        QVERIFY(!users->findUserByUserId(5).properties().isUserForcedToChangeItsPassword());
        const User cleared = users->findUserByUserId(3);
        QCOMPARE(cleared.userName(), stored.userName());
        QCOMPARE(cleared.passwordHash(), stored.passwordHash());
        QCOMPARE(cleared.properties().firstName(), stored.properties().firstName());
        QCOMPARE(cleared.properties().personalGlobalPermissions(), stored.properties().personalGlobalPermissions());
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
