/*
 * Builds the chart of users, rooms and memberships for one requester and compares it, flattened to
 * a single line of text, with the expected line of the data row. Every row starts from the same
 * small set of users and rooms, filled into a new fixture. The log is captured only after the
 * filling and the builder's construction, so the compared log lines are those written while the
 * chart is made and flattened.
 */
#include "LogCapture.h"
#include "PermissionsFixture.h"
#include "UsersToRoomsChartBuilder.h"

#include <QTest>

namespace {

// Users 1 to 4 and 6, administrator 9; user 5, changed at 5000, once wrote
// in room 10 and has left it. Room 10 of users 1 and 2, room 11 of users 2
// and 3, room 12 of user 4 and the administrator.
void utrcFill(PermissionsFixture &f)
{
    for (qint64 userId : {1, 2, 3, 4, 6})
        f.addUser(userId);
    f.addAdmin(9);
    // Goes through the DAO to choose the last-modified time: 5000 against the 1000 of the others
    // shows in the expected lines that each user's own time reaches the chart.
    f.storage->userDao()->insertOrReplaceUser(User(5, QStringLiteral("user5"), QStringLiteral("hash"),
                                                   UserStatus::Active, false, UserProperties(), 1000, 5000));
    for (qint64 roomId : {10, 11, 12})
        f.addRoom(roomId);
    const QList<std::pair<qint64, qint64>> members{{1, 10}, {2, 10}, {2, 11}, {3, 11}, {4, 12}, {9, 12}};
    for (const auto &[userId, roomId] : members)
        f.addMember(userId, roomId);
    // User 5 has no entry in the member list, so this message is his only tie to room 10.
    f.addTextMessage(100, 5, 10);
}

QString utrcText(const QMap<qint64, qint64> &lastModified)
{
    // QMap iterates by ascending key, so the text does not depend on the order of insertion: 2 and
    // then 1, both at 1000, give "1=1000 2=1000". An empty map gives an empty string.
    QStringList items;
    for (auto it = lastModified.cbegin(); it != lastModified.cend(); ++it)
        items.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
    return items.join(QLatin1Char(' '));
}

QString utrcText(const UsersToRoomsChart &chart)
{
    // The relations are not sorted here, so the expected lines also fix the order in which the
    // chart returns them.
    QStringList members;
    for (const UserToRoomRelation &relation : chart.userToRoomRelations())
        members.append(QStringLiteral("%1:%2").arg(relation.userId()).arg(relation.roomId()));
    // The first arg() fills %1, the second fills the other three places in one pass. An empty part
    // keeps its label and both spaces around it, hence "rooms  | members " in the rows without
    // rooms.
    return QStringLiteral("for %1 | users %2 | rooms %3 | members %4")
        .arg(chart.targetUserId())
        .arg(utrcText(chart.userIdToLastModifiedPairs()), utrcText(chart.roomIdToLastModifiedPairs()),
             members.join(QLatin1Char(' ')));
}

} // namespace

class UsersToRoomsChartBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    // The requester's rooms with their members; the users he shares a room
    // with, or wrote next to; administrators know every user.
    void chart_data()
    {
        QTest::addColumn<qint64>("requesterUserId");
        QTest::addColumn<bool>("onlyRequesterRooms");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");

        const QStringList none;
        // User 5 appears among the users because of his message in room 10, but not among the
        // members, which hold only current memberships.
        QTest::newRow("a former author is known") << qint64(1) << true
                                                  << "for 1 | users 1=1000 2=1000 5=5000 | rooms 10=1000 | "
                                                     "members 1:10 2:10"
                                                  << none;
        QTest::newRow("two rooms") << qint64(2) << true
                                   << "for 2 | users 1=1000 2=1000 3=1000 5=5000 | rooms 10=1000 11=1000 | "
                                      "members 1:10 2:10 2:11 3:11"
                                   << none;
        // User 6 belongs to no room and has written nothing, yet his own entry must still be in
        // the chart.
        QTest::newRow("no room: only himself") << qint64(6) << true << "for 6 | users 6=1000 | rooms  | members "
                                               << none;
        QTest::newRow("administrator: every user, his rooms")
            << qint64(9) << true
            << "for 9 | users 1=1000 2=1000 3=1000 4=1000 5=5000 6=1000 9=1000 | rooms 12=1000 | members 4:12 9:12"
            << none;
        // User 3 is no administrator and belongs only to room 11; the false flag alone widens the
        // chart to all three rooms and all seven users.
        QTest::newRow("every room") << qint64(3) << false
                                    << "for 3 | users 1=1000 2=1000 3=1000 4=1000 5=5000 6=1000 9=1000 | "
                                       "rooms 10=1000 11=1000 12=1000 | members 1:10 2:10 2:11 3:11 4:12 9:12"
                                    << none;
        // A missing requester still yields a chart that carries his id, with all three lists
        // empty, and exactly one critical log line.
        QTest::newRow("missing requester") << qint64(99) << true << "for 99 | users  | rooms  | members "
                                           << QStringList{"critical User not found by userId=99."};
    }

    void chart()
    {
        QFETCH(qint64, requesterUserId);
        QFETCH(bool, onlyRequesterRooms);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);

        PermissionsFixture fixture;
        utrcFill(fixture);
        const UsersToRoomsChartBuilder builder(requesterUserId, fixture.engine);
        LogCapture capture;
        // The restricted case leaves the argument out, so these rows also check that the default
        // means the requester's rooms only.
        const UsersToRoomsChart chart = onlyRequesterRooms ? builder.chart() : builder.chart(false);
        QCOMPARE(utrcText(chart), expected);
        QCOMPARE(capture.lines(), log);
    }
};

QTEST_GUILESS_MAIN(UsersToRoomsChartBuilderTest)
#include "UsersToRoomsChartBuilderTest.moc"
