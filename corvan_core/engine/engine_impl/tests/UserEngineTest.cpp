#include "EngineFixture.h"
#include "LogCapture.h"
#include "UserCreatedEngineEvent.h"
#include "UserEngine.h"
#include "UserUpdatedEngineEvent.h"

#include <QTest>

using UserWrite = std::function<void(UserEngine *)>;
using UserRead = std::function<QString(UserEngine *)>;
Q_DECLARE_METATYPE(UserWrite)
Q_DECLARE_METATYPE(UserRead)

namespace {

User user(qint64 userId, const char *userName)
{
    return User(userId, QString::fromLatin1(userName), QStringLiteral("hash"), UserStatus::Active, false,
                UserProperties(), 1000, 2000);
}

// "id:name" for every stored user, ascending.
QStringList usersText(const UserSet &users)
{
    QStringList result;
    for (const User &stored : users.users())
        result.append(QStringLiteral("%1:%2").arg(stored.userId()).arg(stored.userName()));
    return result;
}

// The user events with what a subscriber reads from them.
QString describe(const EngineEvent &event)
{
    if (event.type() == EngineEventType::UserCreated)
        return QStringLiteral("created %1").arg(static_cast<const UserCreatedEngineEvent &>(event).userId());
    if (event.type() == EngineEventType::UserUpdated) {
        const auto &updated = static_cast<const UserUpdatedEngineEvent &>(event);
        return QStringLiteral("updated %1 %2->%3")
            .arg(updated.user().userId())
            .arg(updated.oldUser().userName(), updated.user().userName());
    }
    return event.toString();
}

} // namespace

class UserEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // A name is held by one user at most. Taking another user's name is
    // refused before anything is written: the other user keeps his row.
    void writes_data()
    {
        QTest::addColumn<UserWrite>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("usersAfter");

        const QStringList none;
        // Stored before each row: 1:anna, 2:bert.
        QTest::newRow("create") << UserWrite([](auto *e) { e->createUser(user(5, "carl")); })
                                << QStringList{"created 5"} << none << QStringList{"1:anna", "2:bert", "5:carl"};
        QTest::newRow("create with a taken id")
            << UserWrite([](auto *e) { e->createUser(user(2, "carl")); }) << none
            << QStringList{"critical User already exists with userId= 2"} << QStringList{"1:anna", "2:bert"};
        QTest::newRow("create with a taken name")
            << UserWrite([](auto *e) { e->createUser(user(5, "anna")); }) << none
            << QStringList{"critical User name is already taken by userId= 1"} << QStringList{"1:anna", "2:bert"};
        QTest::newRow("names differ in letter case")
            << UserWrite([](auto *e) { e->createUser(user(5, "Anna")); }) << QStringList{"created 5"} << none
            << QStringList{"1:anna", "2:bert", "5:Anna"};
        QTest::newRow("rename") << UserWrite([](auto *e) { e->updateUser(user(2, "carl")); })
                                << QStringList{"updated 2 bert->carl"} << none << QStringList{"1:anna", "2:carl"};
        QTest::newRow("rename to a taken name")
            << UserWrite([](auto *e) { e->updateUser(user(2, "anna")); }) << none
            << QStringList{"critical User name is already taken by userId= 1"} << QStringList{"1:anna", "2:bert"};
        QTest::newRow("update keeping the own name is announced")
            << UserWrite([](auto *e) { e->updateUser(user(2, "bert")); }) << QStringList{"updated 2 bert->bert"}
            << none << QStringList{"1:anna", "2:bert"};
        QTest::newRow("update of a missing user")
            << UserWrite([](auto *e) { e->updateUser(user(5, "carl")); }) << none
            << QStringList{"critical User not found by userId=5."} << QStringList{"1:anna", "2:bert"};
        QTest::newRow("swap names through a free one") << UserWrite([](auto *e) {
            e->updateUser(user(1, "tmp"));
            e->updateUser(user(2, "anna"));
            e->updateUser(user(1, "bert"));
        }) << QStringList{"updated 1 anna->tmp", "updated 2 bert->anna", "updated 1 tmp->bert"}
                                                       << none << QStringList{"1:bert", "2:anna"};
    }

    void writes()
    {
        QFETCH(UserWrite, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QStringList, usersAfter);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        EventLog eventLog(fixture.engine.get(), describe);
        {
            LogCapture capture;
            write(fixture.engine->userEngine());
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        QCOMPARE(usersText(fixture.engine->userEngine()->allUsers()), usersAfter);
    }

    void reads_data()
    {
        QTest::addColumn<UserRead>("read");
        QTest::addColumn<QString>("expected");

        using F = EngineFixture;
        // Stored: 1 anna (admin, Anna@Example.org), 2 bert (b@example.org, a@example.org),
        // 3 carl (anna@example.org), 4 dora (admin); rooms 10 {1,2}, 11 {2,3}.
        QTest::newRow("next id") << UserRead([](auto *e) { return QString::number(e->nextUserId()); }) << "1";
        QTest::newRow("by name") << UserRead([](auto *e) { return e->findUserByUserName("bert").userName(); })
                                 << "bert";
        QTest::newRow("by name, letter case counts")
            << UserRead([](auto *e) { return e->findUserByUserName("Bert").toString(); }) << "User[Null]";
        QTest::newRow("by e-mail, letter case aside, lowest id wins")
            << UserRead([](auto *e) { return e->findUserByEmailAddress("ANNA@example.ORG").userName(); }) << "anna";
        QTest::newRow("by a second e-mail address")
            << UserRead([](auto *e) { return e->findUserByEmailAddress("a@example.org").toString(); }) << "User[Null]";
        QTest::newRow("by ids, missing and repeated ids")
            << UserRead([](auto *e) { return usersText(e->usersByUserIds({4, 9, 1, 4})).join(' '); })
            << "1:anna 4:dora";
        QTest::newRow("by room") << UserRead([](auto *e) { return usersText(e->usersByRoomId(11)).join(' '); })
                                 << "2:bert 3:carl";
        QTest::newRow("by an empty room") << UserRead([](auto *e) { return usersText(e->usersByRoomId(99)).join(' '); })
                                          << "";
        QTest::newRow("ids by room") << UserRead([](auto *e) { return F::idsText(e->userIdsByRoomId(10)); })
                                     << "{1,2}";
        QTest::newRow("related: admins and room mates")
            << UserRead([](auto *e) { return F::idsText(e->relatedUserIdsByUserId(3)); }) << "{1,2,3,4}";
        QTest::newRow("related of an admin in no room: the admins")
            << UserRead([](auto *e) { return F::idsText(e->relatedUserIdsByUserId(4)); }) << "{1,4}";
    }

    void reads()
    {
        QFETCH(UserRead, read);
        QFETCH(QString, expected);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"), true, QStringLiteral("Anna@Example.org"));
        fixture.addUser(2, QStringLiteral("bert"));
        fixture.addUser(3, QStringLiteral("carl"), false, QStringLiteral("anna@example.org"));
        fixture.addUser(4, QStringLiteral("dora"), true);
        // Only the first address counts.
        const UserProperties twoAddresses(QString(), QString(), QString(), QString(), QString(), QDate(), QString(),
                                          QString(), QString(), QStringList(),
                                          {QStringLiteral("b@example.org"), QStringLiteral("a@example.org")},
                                          QStringList(), QStringList(), GlobalPermissions(), false, false);
        fixture.storage->userDao()->insertOrReplaceUser(User(2, QStringLiteral("bert"), QStringLiteral("hash"),
                                                             UserStatus::Active, false, twoAddresses, 1000, 1000));
        fixture.addRoom(10);
        fixture.addRoom(11);
        fixture.addMembers({"1:10", "2:10", "2:11", "3:11"});
        EventLog eventLog(fixture.engine.get());
        QCOMPARE(read(fixture.engine->userEngine()), expected);
        QCOMPARE(eventLog.events(), QStringList());
    }
};

QTEST_GUILESS_MAIN(UserEngineTest)
#include "UserEngineTest.moc"
