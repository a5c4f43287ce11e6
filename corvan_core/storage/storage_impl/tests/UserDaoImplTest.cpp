/*
 * Checks that users written through a storage's UserDao read back unchanged, are found by id, name
 * and admin flag, and are replaced or deleted without touching other users. Each test works on a
 * StorageFixture of its own and counts on it holding no users at the start. Users are compared as
 * text, one string per user in the order the query returned them, so these comparisons cover order
 * as well as content. Qt Test runs a method once for each row that its namesake ending in _data
 * adds.
 */
#include "StorageFixture.h"
#include "UserDao.h"

#include <QTest>

namespace {

// The last two arguments derive from the id (7 gives 1007 and 2007), so swapping them on the way
// to or from the database shows up. Tests build an expected user by calling this again with the
// same arguments, so the result must depend on nothing else, such as the clock.
User userDaoTestUser(qint64 userId, const QString &userName, bool isAdmin = false,
                     UserStatus status = UserStatus::Active)
{
    UserProperties properties;
    properties.setEmailAddress(userName + QStringLiteral("@example.org"));
    return User(userId, userName, User::calculatePasswordHash(userName), status, isAdmin, properties, 1000 + userId,
                2000 + userId);
}

// The whole row as text, the password hash included.
QString userDaoTestRow(const User &user)
{
    return user.toString() + QLatin1Char(' ') + user.passwordHash();
}

QStringList userDaoTestRows(const UserSet &users)
{
    QStringList rows;
    for (const User &user : users.users())
        rows.append(userDaoTestRow(user));
    return rows;
}

} // namespace

class UserDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    // A written user reads back field for field, by id and by name, also
    // from a second start on the file.
    void writtenUserReadsBack_data()
    {
        QTest::addColumn<User>("user");

        QTest::newRow("active member") << userDaoTestUser(1, QStringLiteral("alice"));
        QTest::newRow("suspended admin") << userDaoTestUser(7, QStringLiteral("root"), true, UserStatus::Suspended);
        // The id, 1099511627776, does not fit in 32 bits; cut to that width it would become 0. The
        // euro sign lies outside Latin-1, and the last character takes two UTF-16 units.
        QTest::newRow("name beyond latin-1")
            << userDaoTestUser(1LL << 40, QString::fromUtf8("J\u00fcrgen \u20ac\U0001F600"), false,
                               UserStatus::DeletionInProgress);
        // The password hash is a null string here. QString compares null and empty as equal, so
        // reading it back as empty also passes.
        QTest::newRow("default properties")
            << User(3, QStringLiteral("bare"), QString(), UserStatus::Active, false, UserProperties(), 0, 0);
    }

    void writtenUserReadsBack()
    {
        QFETCH(User, user);
        StorageFixture fixture;

        fixture.storage->userDao()->insertOrReplaceUser(user);

        QCOMPARE(userDaoTestRow(fixture.storage->userDao()->selectUserByUserId(user.userId())), userDaoTestRow(user));
        QCOMPARE(userDaoTestRow(fixture.storage->userDao()->selectUserByUserName(user.userName())),
                 userDaoTestRow(user));
        // The first storage goes before the second opens the same file, so the last comparison
        // cannot be met from anything the first one held in memory. The fixture itself stays alive
        // because its path is still needed.
        fixture.storage.reset();
        StorageImpl reopened(fixture.path);
        QCOMPARE(userDaoTestRow(reopened.userDao()->selectUserByUserId(user.userId())), userDaoTestRow(user));
    }

    void missingUserIsNull_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("key");

        QTest::newRow("unknown id") << false << "2";
        QTest::newRow("unknown name") << true << "bob";
        // Only "alice" is stored, so a lookup that ignored case or trimmed blanks would find her
        // in this row or the next.
        QTest::newRow("name in other letter case") << true << "Alice";
        QTest::newRow("name with a trailing blank") << true << "alice ";
    }

    void missingUserIsNull()
    {
        QFETCH(bool, byName);
        QFETCH(QString, key);
        StorageFixture fixture;
        fixture.storage->userDao()->insertOrReplaceUser(userDaoTestUser(1, QStringLiteral("alice")));

        // The key is text for both lookups. An id row needs a decimal number, as toLongLong turns
        // other text into 0 without raising.
        const User user = byName ? fixture.storage->userDao()->selectUserByUserName(key)
                                 : fixture.storage->userDao()->selectUserByUserId(key.toLongLong());

        QVERIFY(user.isNull());
    }

    // Writing under an existing id replaces the whole row. A name another
    // user holds is refused and both rows stay as they were: the write
    // never takes over (deletes) the other user's row.
    void writesUnderTheUsersOwnId_data()
    {
        QTest::addColumn<User>("written");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("expectedRows");

        const User alice = userDaoTestUser(1, QStringLiteral("alice"));
        const User bob = userDaoTestUser(2, QStringLiteral("bob"));
        // Differs from alice in everything but the id, so a column the replacement forgot would
        // keep its old value and fail the comparison.
        const User aliceChanged(1, QStringLiteral("alice2"), QStringLiteral("ab"), UserStatus::Suspended, true,
                                UserProperties(), 5, 6);
        QTest::newRow("every field replaced")
            << aliceChanged << false << QStringList{userDaoTestRow(aliceChanged), userDaoTestRow(bob)};
        // Only the admin flag changes. The name is already taken, but by this same user, so it
        // must not count as a conflict.
        QTest::newRow("same name kept") << userDaoTestUser(1, QStringLiteral("alice"), true) << false
                                        << QStringList{userDaoTestRow(userDaoTestUser(1, QStringLiteral("alice"), true)),
                                                       userDaoTestRow(bob)};
        QTest::newRow("new user with a taken name")
            << userDaoTestUser(3, QStringLiteral("bob")) << true
            << QStringList{userDaoTestRow(alice), userDaoTestRow(bob)};
        // Id 1 exists and the name belongs to id 2, so the write meets two rows at once. It may
        // replace only the one with its own id, and is refused instead.
        QTest::newRow("renamed to a taken name")
            << userDaoTestUser(1, QStringLiteral("bob")) << true
            << QStringList{userDaoTestRow(alice), userDaoTestRow(bob)};
        QTest::newRow("name differing in letter case")
            << userDaoTestUser(3, QStringLiteral("Bob")) << false
            << QStringList{userDaoTestRow(alice), userDaoTestRow(bob), userDaoTestRow(userDaoTestUser(3, QStringLiteral("Bob")))};
    }

    void writesUnderTheUsersOwnId()
    {
        QFETCH(User, written);
        QFETCH(bool, refused);
        QFETCH(QStringList, expectedRows);
        StorageFixture fixture;
        UserDao *dao = fixture.storage->userDao();
        dao->insertOrReplaceUser(userDaoTestUser(1, QStringLiteral("alice")));
        dao->insertOrReplaceUser(userDaoTestUser(2, QStringLiteral("bob")));

        const std::optional<QString> what = raisedWhat([&] { dao->insertOrReplaceUser(written); });

        // The whole message is compared, so an unexpected success fails the test and so does a
        // different error.
        QCOMPARE(what, refused ? std::optional<QString>("constraint failed") : std::nullopt);
        QCOMPARE(userDaoTestRows(dao->selectAllUsers()), expectedRows);
    }

    // All users ascending by id; by the admin flag they split into two
    // parts that together are all users.
    void selectsAllAndByAdminFlag()
    {
        StorageFixture fixture;
        UserDao *dao = fixture.storage->userDao();
        // Inserted out of order, so the ascending result below cannot be mere insertion order. Odd
        // ids become admins: 5, 9 and 1, but not 2.
        for (const qint64 id : {5, 2, 9, 1}) {
            dao->insertOrReplaceUser(userDaoTestUser(id, QStringLiteral("user%1").arg(id), id % 2 == 1));
        }
        const auto ids = [](const UserSet &users) {
            QList<qint64> list;
            for (const User &user : users.users())
                list.append(user.userId());
            return list;
        };

        QCOMPARE(ids(dao->selectAllUsers()), (QList<qint64>{1, 2, 5, 9}));
        QCOMPARE(ids(dao->selectUsersByIsAdmin(true)), (QList<qint64>{1, 5, 9}));
        QCOMPARE(ids(dao->selectUsersByIsAdmin(false)), (QList<qint64>{2}));
    }

    void deletesOnlyThatUser()
    {
        StorageFixture fixture;
        UserDao *dao = fixture.storage->userDao();
        dao->insertOrReplaceUser(userDaoTestUser(1, QStringLiteral("alice")));
        dao->insertOrReplaceUser(userDaoTestUser(2, QStringLiteral("bob")));

        dao->deleteUserByUserId(1);
        // No user has id 42: deleting it must neither raise nor remove bob.
        dao->deleteUserByUserId(42);

        QCOMPARE(userDaoTestRows(dao->selectAllUsers()), QStringList{userDaoTestRow(userDaoTestUser(2, QStringLiteral("bob")))});
        QVERIFY(dao->selectUserByUserName(QStringLiteral("alice")).isNull());
    }

    void emptyTableReadsEmpty()
    {
        StorageFixture fixture;

        QCOMPARE(fixture.storage->userDao()->selectAllUsers().size(), 0);
        QCOMPARE(fixture.storage->userDao()->selectUsersByIsAdmin(true).size(), 0);
        QCOMPARE(fixture.storage->userDao()->selectUsersByIsAdmin(false).size(), 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(UserDaoImplTest)
#include "UserDaoImplTest.moc"
