/*
 * Checks that a UserSet stays sorted by user id with one user per id, whichever way it is built or
 * changed, and that its static helpers search a plain user list or blank parts of it. makeUser()
 * fills every property and derives the hash and both times from the id, so a lost or mixed-up
 * field shows. Most slots reduce the result to ids or names through idsOf() and namesOf() and
 * compare it with a row of the matching _data() slot.
 */
#include "UserSet.h"

#include <QTest>

namespace {

// "name" or "name|nickname|first|last".
User makeUser(qint64 id, const QString &fields, bool isAdmin = false)
{
    // split() gives at least one part even for an empty text, so parts.at(0) below is always
    // valid. Parts left out become empty strings through part(): "bob||Al" has no nickname, the
    // first name Al and no last name.
    const QStringList parts = fields.split(QLatin1Char('|'));
    auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    const UserProperties properties(QStringLiteral("Dr"), part(2), QStringLiteral("M"), part(3), part(1),
                                    QDate(1990, 5, 17), QStringLiteral("Dev"), QStringLiteral("Ops"),
                                    QStringLiteral("Runs things"), {QStringLiteral("555")},
                                    {QStringLiteral("a@x"), QStringLiteral("b@x")}, {QStringLiteral("site")},
                                    {QStringLiteral("street")}, GlobalPermissions::allDenied(), true, true);
    // Id 1 gets "hash1", created 101 and modified 201. clearPasswordHashes() relies on the five
    // characters of such a hash, hidePersonalDetails() on the two times.
    return User(id, parts.at(0), QStringLiteral("hash%1").arg(id), UserStatus::Suspended, isAdmin, properties, 100 + id,
                200 + id);
}

// Keeps the given order and repeats, so that sorting and dropping duplicates is left to UserSet.
// The name is derived from the id, "u5" for 5, which lets a test tell whether the right user came
// back.
QList<User> usersWithIds(const QList<qint64> &ids)
{
    QList<User> users;
    for (qint64 id : ids)
        users.append(makeUser(id, QStringLiteral("u%1").arg(id)));
    return users;
}

QList<qint64> idsOf(const QList<User> &users)
{
    QList<qint64> ids;
    for (const User &user : users)
        ids.append(user.userId());
    return ids;
}

QStringList namesOf(const QList<User> &users)
{
    QStringList names;
    for (const User &user : users)
        names.append(user.userName());
    return names;
}

} // namespace

class UserSetTest : public QObject
{
    Q_OBJECT

private slots:
    void construct_data()
    {
        QTest::addColumn<QList<qint64>>("input");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("empty") << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("unsorted with a duplicate") << QList<qint64>{5, 3, 5, 1} << QList<qint64>{1, 3, 5};
        // Id 0 gets no special place: it sorts by value between -3 and 4.
        QTest::newRow("null user sorts first") << QList<qint64>{4, 0, -3} << QList<qint64>{-3, 0, 4};
        QTest::newRow("all the same") << QList<qint64>{7, 7, 7} << QList<qint64>{7};
        QTest::newRow("descending") << QList<qint64>{9, 8, 7, 6} << QList<qint64>{6, 7, 8, 9};
    }

    void construct()
    {
        QFETCH(QList<qint64>, input);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(idsOf(UserSet(usersWithIds(input)).users()), expected);
    }

    void bulkBuild()
    {
        // A large shuffled list with every id twice builds one sorted set.
        QList<qint64> ids;
        // Both factors share no divisor with 20000, so each of the two sequences runs through
        // every id from 0 to 19999 exactly once. For i = 1 they give 7919 and 4729.
        for (qint64 i = 0; i < 20000; ++i)
            ids << (i * 7919) % 20000 << (i * 104729) % 20000;
        const UserSet set(usersWithIds(ids));
        QCOMPARE(set.size(), 20000);
        QCOMPARE(set.users().constFirst().userId(), 0);
        QCOMPARE(set.users().constLast().userId(), 19999);
        // is_sorted() asks whether a later element goes before the one ahead of it. With <= that
        // is also true for equal ids, so the check fails on duplicates, which a plain < would let
        // pass.
        QVERIFY(std::is_sorted(set.users().cbegin(), set.users().cend(),
                               [](const User &a, const User &b) { return a.userId() <= b.userId(); }));
    }

    // The misses cover an id inside a gap, one below the first and one above the last, the places
    // where a search in a sorted list can run off an end.
    void lookup_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("wanted");
        QTest::addColumn<bool>("found");
        QTest::newRow("first") << QList<qint64>{1, 3, 5} << qint64(1) << true;
        QTest::newRow("inner") << QList<qint64>{1, 3, 5} << qint64(3) << true;
        QTest::newRow("last") << QList<qint64>{1, 3, 5} << qint64(5) << true;
        QTest::newRow("gap") << QList<qint64>{1, 3, 5} << qint64(4) << false;
        QTest::newRow("below all") << QList<qint64>{1, 3, 5} << qint64(0) << false;
        QTest::newRow("above all") << QList<qint64>{1, 3, 5} << qint64(6) << false;
        QTest::newRow("empty set") << QList<qint64>{} << qint64(1) << false;
    }

    void lookup()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, wanted);
        QFETCH(bool, found);
        // An absent id is answered with a null user, whose id is 0 and whose name is empty.
        const User user = UserSet(usersWithIds(ids)).user(wanted);
        QCOMPARE(user.isNull(), !found);
        QCOMPARE(user.userId(), found ? wanted : 0);
        QCOMPARE(user.userName(), found ? QStringLiteral("u%1").arg(wanted) : QString());
    }

    // The replace rows expect the same ids as before, so the ids alone would not show whether the
    // new user was stored. insertOrUpdate() therefore also looks at the name.
    void insertOrUpdate_data()
    {
        QTest::addColumn<QList<qint64>>("initial");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("into empty") << QList<qint64>{} << qint64(4) << QList<qint64>{4};
        QTest::newRow("larger than all appends") << QList<qint64>{1, 3, 5} << qint64(9) << QList<qint64>{1, 3, 5, 9};
        QTest::newRow("last id replaces") << QList<qint64>{1, 3, 5} << qint64(5) << QList<qint64>{1, 3, 5};
        QTest::newRow("between two") << QList<qint64>{1, 3, 5} << qint64(4) << QList<qint64>{1, 3, 4, 5};
        QTest::newRow("inner id replaces") << QList<qint64>{1, 3, 5} << qint64(3) << QList<qint64>{1, 3, 5};
        QTest::newRow("first id replaces") << QList<qint64>{1, 3, 5} << qint64(1) << QList<qint64>{1, 3, 5};
        QTest::newRow("smaller than all") << QList<qint64>{1, 3, 5} << qint64(-2) << QList<qint64>{-2, 1, 3, 5};
    }

    void insertOrUpdate()
    {
        QFETCH(QList<qint64>, initial);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, expected);
        UserSet set(usersWithIds(initial));
        set.insertOrUpdate(makeUser(id, QStringLiteral("new")));
        QCOMPARE(idsOf(set.users()), expected);
        QCOMPARE(set.user(id).userName(), QStringLiteral("new"));
        // The initial users are called "u" plus their id, so exactly one "new" means that the user
        // was stored once and overwrote no neighbour.
        QCOMPARE(namesOf(set.users()).count(QStringLiteral("new")), 1);
    }

    void remove_data()
    {
        QTest::addColumn<QList<qint64>>("initial");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("absent") << QList<qint64>{1, 3, 5} << qint64(4) << QList<qint64>{1, 3, 5};
        QTest::newRow("above all") << QList<qint64>{1, 3, 5} << qint64(6) << QList<qint64>{1, 3, 5};
        QTest::newRow("first") << QList<qint64>{1, 3, 5} << qint64(1) << QList<qint64>{3, 5};
        QTest::newRow("inner") << QList<qint64>{1, 3, 5} << qint64(3) << QList<qint64>{1, 5};
        QTest::newRow("last") << QList<qint64>{1, 3, 5} << qint64(5) << QList<qint64>{1, 3};
        QTest::newRow("empty set") << QList<qint64>{} << qint64(5) << QList<qint64>{};
    }

    // An id that is not in the set leaves it unchanged, without an error.
    void remove()
    {
        QFETCH(QList<qint64>, initial);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, expected);
        UserSet set(usersWithIds(initial));
        set.remove(id);
        QCOMPARE(idsOf(set.users()), expected);
    }

    void usersByIds_data()
    {
        QTest::addColumn<QList<qint64>>("wanted");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("repeated and unordered") << QList<qint64>{9, 2, 2} << QList<qint64>{2, 9};
        QTest::newRow("unknown id ignored") << QList<qint64>{4, 5, 100} << QList<qint64>{5};
        QTest::newRow("none") << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("all") << QList<qint64>{9, 5, 2} << QList<qint64>{2, 5, 9};
    }

    // The result is a set of its own, sorted by id, so the order and the repeats of the wanted ids
    // have no effect: {9, 2, 2} gives 2 and 9.
    void usersByIds()
    {
        QFETCH(QList<qint64>, wanted);
        QFETCH(QList<qint64>, expected);
        const UserSet set(usersWithIds({2, 5, 9}));
        const UserSet found = set.usersByIds(wanted);
        QCOMPARE(idsOf(found.users()), expected);
        // Ids in the right order could still belong to the wrong users; the name ties each one to
        // its id.
        for (const User &user : found.users())
            QCOMPARE(user.userName(), QStringLiteral("u%1").arg(user.userId()));
    }

    void adminsAndIds()
    {
        // The users are passed out of order, 4, 1, 3, 2, so the ascending results show that
        // filtering keeps the order of the set.
        const UserSet set({makeUser(4, "d", true), makeUser(1, "a"), makeUser(3, "c", true), makeUser(2, "b")});
        QCOMPARE(idsOf(set.usersWithAdminFlag(true).users()), (QList<qint64>{3, 4}));
        QCOMPARE(idsOf(set.usersWithAdminFlag(false).users()), (QList<qint64>{1, 2}));
        QCOMPARE(set.userIds().list(), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(UserSet().userIds().list(), QList<qint64>{});
    }

    // A user ranks by where the text is found, earlier being better. The position in the user name
    // counts if there is one, and otherwise the position in the display name. For "al", "zzal|Al"
    // ranks with 2 from its user name although its display name matches at 0, so "yal" with 1
    // comes first.
    void search_data()
    {
        QTest::addColumn<QStringList>("users"); // "name|nickname|first|last", ids by position
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("expected"); // user names, best first
        // The display names are alice, xali, Al and Ally. "al" is found at 0 for all but xali,
        // where it is at 1, so xali comes last although it is listed second.
        const QStringList people{"alice", "xali", "bob||Al", "carol|Ally"};
        QTest::newRow("max 0") << people << "al" << 0 << QStringList();
        QTest::newRow("negative max") << people << "al" << -1 << QStringList();
        // Only blanks remain nothing after trimming, and an empty text finds nobody instead of
        // everybody.
        QTest::newRow("blank text") << people << "  \t" << 5 << QStringList();
        QTest::newRow("case-insensitive") << QStringList{"alice", "bob"} << "ALI" << 5 << QStringList{"alice"};
        QTest::newRow("through the nickname") << QStringList{"carol|Ally", "bob"} << "lly" << 5 << QStringList{"carol"};
        QTest::newRow("display name beats a later user-name match")
            << QStringList{"xali", "bob||Al"} << "al" << 5 << QStringList{"bob", "xali"};
        QTest::newRow("user name wins even when the display name matches earlier")
            << QStringList{"zzal|Al", "yal"} << "al" << 5 << QStringList{"yal", "zzal"};
        QTest::newRow("text is trimmed") << QStringList{"bob", "alice"} << "  ali " << 5 << QStringList{"alice"};
        // The limit applies after ranking: xali stands second in the list but loses its place to
        // bob, who matches at 0.
        QTest::newRow("at most max") << people << "al" << 2 << QStringList{"alice", "bob"};
        QTest::newRow("fewer than max") << people << "al" << 9 << QStringList{"alice", "bob", "carol", "xali"};
        QTest::newRow("no match") << people << "zed" << 5 << QStringList();
        QTest::newRow("case folding beyond ASCII") << QStringList{"J\u00dcRGEN", "anna"} << "j\u00fcr" << 5
                                                   << QStringList{"J\u00dcRGEN"};
        // A partial match gives way to one that starts inside it.
        QTest::newRow("match inside a longer partial one")
            << QStringList{"x|aaab", "y|abaabab", "z|abababc"} << "abab" << 5 << QStringList{"z", "y"};
        // In aabaabaaab the attempt at 0 fails at the sixth character, and the real match starts
        // at 3, inside the part already compared. Skipping past that part would miss it. The name
        // of y is one character shorter than the text.
        QTest::newRow("repeated prefix") << QStringList{"x|aabaabaaab", "y|aabaab"} << "aabaaab" << 5
                                         << QStringList{"x"};
        // Positions count UTF-16 units, as the clients do.
        QTest::newRow("position after characters beyond the first plane")
            << QStringList{"x|\U0001F600\U0001F600al", "y|abcal"} << "al" << 5 << QStringList{"y", "x"};
        // Each of these letters takes two UTF-16 units, and neither unit has a case of its own, so
        // folding has to work on the pair. y holds only the first of the two letters and is not
        // found.
        QTest::newRow("case folding beyond the first plane")
            << QStringList{"x|\U00010400\U00010401", "y|\U00010428"} << "\U00010428\U00010429" << 5
            << QStringList{"x"};
        // The match starts at 60000 and runs to the very end of the name, while y has no "b" at
        // all.
        QTest::newRow("long display name, long text")
            << QStringList{"x|" + QString(60000, u'a') + "b" + QString(255, u'a'), "y|" + QString(60000, u'a')}
            << "b" + QString(255, u'a') << 5 << QStringList{"x"};
    }

    void search()
    {
        QFETCH(QStringList, users);
        QFETCH(QString, text);
        QFETCH(int, maxCount);
        QFETCH(QStringList, expected);
        QList<User> list;
        // Ids follow the position in the row, starting at 1. search() gets the plain list, not a
        // set.
        for (qsizetype i = 0; i < users.size(); ++i)
            list.append(makeUser(i + 1, users.at(i)));
        const QList<User> found = UserSet::search(list, text, maxCount);
        QCOMPARE(namesOf(found), expected);
        for (const User &user : found)
            QCOMPARE(user.passwordHash(), QStringLiteral("hash%1").arg(user.userId())); // whole copies
    }

    // The list is changed in place. The null user in the middle must stay null and keep its
    // position, so the loop below looks only at 0 and 2.
    void clearPasswordHashes()
    {
        QList<User> users{makeUser(1, "a", true), User(), makeUser(2, "b")};
        UserSet::clearPasswordHashes(users);
        QCOMPARE(users.size(), 3);
        QVERIFY(users.at(1).isNull());
        for (int i : {0, 2}) {
            const User &user = users.at(i);
            const User original = makeUser(user.userId(), user.userName(), user.isAdmin());
            QVERIFY(!user.isNull());
            QVERIFY(user.passwordHash().isEmpty());
            // The debug text shows the hash only by its length, so 5 turning into 0 is the one
            // difference allowed. Comparing the whole text covers the other fields it prints.
            QCOMPARE(user.toString(), original.toString().replace(QStringLiteral("***(5)"), QStringLiteral("***(0)")));
        }
    }

    void hidePersonalDetails()
    {
        const User hiddenOriginal = makeUser(1, "ann|Annie|Ann|Lee", true);
        const User exempt = makeUser(2, "bob|Bobby");
        QList<User> users{hiddenOriginal, exempt, User()};
        // The second argument lists the users to leave alone. 7 is not in the list and has no
        // effect; 2 keeps its details.
        UserSet::hidePersonalDetails(users, {7, 2});

        QCOMPARE(users.at(1).toString(), exempt.toString());
        QVERIFY(users.at(2).isNull());

        const User &hidden = users.at(0);
        // With the nickname and the names gone, the display name falls back to the user name.
        QCOMPARE(hidden.displayName(), QStringLiteral("ann"));
        QCOMPARE(hidden.userId(), 1);
        QCOMPARE(hidden.passwordHash(), hiddenOriginal.passwordHash());
        QVERIFY(hidden.status() == UserStatus::Suspended);
        QVERIFY(hidden.isAdmin());
        QCOMPARE(hidden.createdUtcMillis(), 101);
        QCOMPARE(hidden.lastModifiedUtcMillis(), 201);
        // The permissions and the two flags at the end are kept. The fixture's list of two
        // addresses becomes a list with one empty string, whereas the other lists become empty.
        const UserProperties expected(QString(), QString(), QString(), QString(), QString(), QDate(), QString(),
                                      QString(), QString(), {}, {QString()}, {}, {}, GlobalPermissions::allDenied(),
                                      true, true);
        // Compared as text first, because a failure then shows which property differs; the ==
        // check after it says only yes or no.
        QCOMPARE(hidden.properties().toString(), expected.toString());
        QVERIFY(hidden.properties() == expected);
    }

    void debugText_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QList<qint64>{} << "UserSet[]";
        QTest::newRow("two") << QList<qint64>{2, 1} << "UserSet[1, 2]";
        QTest::newRow("negative and zero") << QList<qint64>{0, -5} << "UserSet[-5, 0]";
    }

    // The ids are printed in the order of the set, not of the input: {2, 1} gives "UserSet[1, 2]".
    void debugText()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, expected);
        QCOMPARE(UserSet(usersWithIds(ids)).toString(), expected);
    }
};

QTEST_GUILESS_MAIN(UserSetTest)
#include "UserSetTest.moc"
