/*
 * Checks the checksum and debug text of UsersToRoomsChart, which combines a target user,
 * modification times of users and rooms, and a list of memberships. The expected input of the hash
 * is spelled out byte by byte and hashed by an external program, then compared with the chart's
 * own result. Further tests change one part of a sample chart and require another checksum, or
 * build the same chart differently and require the same one. The external comparison needs sha1sum
 * to be installed on the machine.
 */
#include "HexBytes.h"
#include "UsersToRoomsChart.h"

#include <QProcess>
#include <QTest>

Q_DECLARE_METATYPE(UsersToRoomsChart)

namespace {

// The digest from the system's own sha1sum, so the checksum is checked
// against an implementation that shares no code with ours.
QByteArray sha1sum(const QByteArray &bytes)
{
    // Feeds the bytes through standard input and returns the 20 raw digest bytes. On failure it
    // returns a short message instead; neither message is 20 bytes long, so it cannot equal a
    // digest and the calling test fails.
    QProcess process;
    process.start(QStringLiteral("sha1sum"), {QStringLiteral("-b")});
    if (!process.waitForStarted())
        return "sha1sum did not start";
    process.write(bytes);
    // Signals the end of input. Without it sha1sum would keep waiting for more bytes and
    // waitForFinished() would run into its timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished() || process.exitCode() != 0)
        return "sha1sum failed";
    // The output starts with 40 hex digits followed by the input's name, so just the digits are
    // kept and turned into 20 bytes.
    return QByteArray::fromHex(process.readAllStandardOutput().left(40));
}

UserToRoomRelationProperties moderatorProperties()
{
    // Differs from default properties, so that the two memberships of the sample contribute
    // different blobs.
    return UserToRoomRelationProperties(true, false, true, false, RoomPermissions::allDenied());
}

UsersToRoomsChart sample()
{
    // Users and memberships both name 9 before 5. The map puts its users in key order, while the
    // list keeps 9 first, so the sample tells the two ordering rules apart.
    return UsersToRoomsChart(5, {{9, 1000}, {5, 2000}}, {{300, 3000}},
                             {UserToRoomRelation(9, 300, UserToRoomRelationProperties()),
                              UserToRoomRelation(5, 300, moderatorProperties())});
}

} // namespace

class UsersToRoomsChartTest : public QObject
{
    Q_OBJECT

private slots:
    void checksumIsSha1OfTheChartBytes_data()
    {
        QTest::addColumn<UsersToRoomsChart>("chart");
        QTest::addColumn<QByteArray>("hashedBytes");
        // Null flag, target id, then (id, time) pairs by ascending id, users
        // before rooms, then per membership in list order its two ids and
        // its properties blob; all little-endian, no tags and no counts.
        QTest::newRow("null chart") << UsersToRoomsChart() << hex("01 0000000000000000");
        // The first byte is 00 for a chart that is not null. Empty maps and an empty list add
        // nothing after the target id.
        QTest::newRow("empty chart") << UsersToRoomsChart(5, {}, {}, {}) << hex("00 0500000000000000");
        // Negative numbers are hashed in two's complement over eight bytes: -2 starts with fe, and
        // -1000 is fffffffffffffc18, thus 18 fc and then six ff.
        QTest::newRow("negative numbers") << UsersToRoomsChart(-2, {{-1, -1000}}, {}, {})
                                          << hex("00 feffffffffffffff  ffffffffffffffff 18fcffffffffffff");
        // 2000 is 07d0 and is written d0 07, 1000 becomes e8 03, 300 becomes 2c 01 and 3000
        // becomes b8 0b. User 5 comes before user 9 here, but the membership of 9 comes first. The
        // properties blobs are taken from their own toByteArray(), so their layout is not pinned
        // down by this row.
        QTest::newRow("sample")
            << sample()
            << hex("00 0500000000000000"
                   "0500000000000000 d007000000000000  0900000000000000 e803000000000000"
                   "2c01000000000000 b80b000000000000"
                   "0900000000000000 2c01000000000000")
                   + UserToRoomRelationProperties().toByteArray()
                   + hex("0500000000000000 2c01000000000000") + moderatorProperties().toByteArray();
    }

    void checksumIsSha1OfTheChartBytes()
    {
        QFETCH(UsersToRoomsChart, chart);
        QFETCH(QByteArray, hashedBytes);
        const QByteArray checksum = chart.checksum();
        // The checksum is the raw digest, not its 40-digit hex text.
        QCOMPARE(checksum.size(), 20);
        QCOMPARE(checksum.toHex(), sha1sum(hashedBytes).toHex());
    }

    void nullChartChecksum()
    {
        // Computed once with: printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00' | sha1sum
        QCOMPARE(UsersToRoomsChart().checksum().toHex(), QByteArray("80e331473af6cb0cd7ae6f75793070cfbc4d642b"));
    }

    void everyChangeChangesTheChecksum_data()
    {
        QTest::addColumn<UsersToRoomsChart>("reference");
        QTest::addColumn<UsersToRoomsChart>("changed");
        const UsersToRoomsChart s = sample();
        QTest::newRow("target") << s << UsersToRoomsChart(6, s.userIdToLastModifiedPairs(), s.roomIdToLastModifiedPairs(),
                                                     s.userToRoomRelations());
        QTest::newRow("one user's time") << s << UsersToRoomsChart(5, {{9, 1001}, {5, 2000}}, s.roomIdToLastModifiedPairs(),
                                                              s.userToRoomRelations());
        QTest::newRow("one room's time") << s << UsersToRoomsChart(5, s.userIdToLastModifiedPairs(), {{300, 3001}},
                                                              s.userToRoomRelations());
        // The added room has time 0, yet it must count: its id and time add 16 bytes to the hashed
        // data.
        QTest::newRow("one more room") << s << UsersToRoomsChart(5, s.userIdToLastModifiedPairs(),
                                                            {{300, 3000}, {301, 0}}, s.userToRoomRelations());
        QTest::newRow("membership gone") << s << UsersToRoomsChart(5, s.userIdToLastModifiedPairs(),
                                                              s.roomIdToLastModifiedPairs(),
                                                              {s.userToRoomRelations().first()});
        // The ids and the list order stay the same, so the difference has to come from the
        // properties blob of the first membership.
        QTest::newRow("membership properties") << s << UsersToRoomsChart(
            5, s.userIdToLastModifiedPairs(), s.roomIdToLastModifiedPairs(),
            {UserToRoomRelation(9, 300, UserToRoomRelationProperties(false, false, false, true, RoomPermissions())),
             s.userToRoomRelations().last()});
        // Follows from hashing the list as given: whoever builds a chart must keep a stable
        // membership order to get a stable checksum.
        QTest::newRow("membership order") << s << UsersToRoomsChart(5, s.userIdToLastModifiedPairs(),
                                                               s.roomIdToLastModifiedPairs(),
                                                               {s.userToRoomRelations().last(),
                                                                s.userToRoomRelations().first()});
        // Both have target 0 and no entries, so the hashed bytes differ in the leading flag alone,
        // 01 against 00.
        QTest::newRow("null flag") << UsersToRoomsChart() << UsersToRoomsChart(0, {}, {}, {});
    }

    void everyChangeChangesTheChecksum()
    {
        QFETCH(UsersToRoomsChart, reference);
        QFETCH(UsersToRoomsChart, changed);
        QVERIFY(changed.checksum() != reference.checksum());
    }

    void checksumDependsOnlyOnTheValues()
    {
        // Built from maps filled in another order: same chart, same checksum.
        QMap<qint64, qint64> users;
        // Inserts 5 before 9, the reverse of sample(). QMap iterates by key, so both give the same
        // bytes.
        users.insert(5, 2000);
        users.insert(9, 1000);
        QCOMPARE(UsersToRoomsChart(5, users, {{300, 3000}}, sample().userToRoomRelations()).checksum(),
                 sample().checksum());
    }

    void debugText()
    {
        QCOMPARE(UsersToRoomsChart().toString(), QStringLiteral("UsersToRoomsChart[Null]"));
        // The maps and the list appear as sizes, so this text cannot tell apart charts that differ
        // just in times or memberships.
        QCOMPARE(sample().toString(),
                 QStringLiteral("UsersToRoomsChart[m_targetUserId=5, m_userIdToLastModifiedPairs.size()=2, "
                                "m_roomIdToLastModifiedPairs.size()=1, m_userToRoomRelations.size()=2]"));
    }
};

QTEST_GUILESS_MAIN(UsersToRoomsChartTest)
#include "UsersToRoomsChartTest.moc"
