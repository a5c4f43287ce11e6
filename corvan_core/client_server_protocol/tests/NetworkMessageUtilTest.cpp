/*
 * Checks how NetworkMessageUtil turns maps, entity pages, memberships and charts into bytes and
 * back. The write rows compare encoder output with bytes spelled out in hex or assembled from
 * small item helpers. The read rows share one path: a row's kind picks a reader, the reader
 * decodes into a target that already holds a marker value, and describe turns that target into
 * text. Because the marker is known, a row can show that a good read replaced it and that a failed
 * read left it alone. The captured log lines are compared too, so wording and order of the
 * messages are part of what is checked.
 */
#include "HexBytes.h"
#include "ItemBytes.h"
#include "LogCapture.h"
#include "NetworkMessageUtil.h"
#include "UserToRoomRelationSet.h"

#include <QHash>
#include <QStringList>
#include <QTest>

#include <functional>

using client_server_protocol_impl::NetworkMessageUtil;

namespace {

namespace ib = item_bytes;

// The describe overloads bring the targets to one common form, text, so that rows for different
// value types can share a single expected column. QMap iterates in ascending key order, so
// insertion order does not show. Values are printed as hex: the one-byte value "x" under key 99
// gives {99:78}.
QString describe(const QMap<qint64, QByteArray> &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(QString::number(it.key()) + QLatin1Char(':') + QString::fromLatin1(it.value().toHex()));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString describe(const QMap<qint64, qint64> &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString describe(const QMap<qint64, PresenceStatus> &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(QString::number(it.key()) + QLatin1Char(':') + it.value().name());
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Wraps the page in a list of one, so a page and a page list are printed by the same code.
QString describe(const EntityPage &page) { return EntityPageList({page}).toString(); }
QString describe(const EntityPageList &pages) { return pages.toString(); }

// The text starts with user/room, so plain(3, 1) begins with "3/1:" and swapped ids are visible.
QString describe(const UserToRoomRelation &relation)
{
    return QString::number(relation.userId()) + QLatin1Char('/') + QString::number(relation.roomId())
           + QLatin1Char(':') + relation.properties().toString();
}

// Keeps the order of the list and does not sort, which is what lets the rows check list order and
// the sorting done for charts.
QString describe(const QList<UserToRoomRelation> &relations)
{
    QStringList parts;
    for (const UserToRoomRelation &relation : relations)
        parts.append(describe(relation));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Adds both maps and the memberships to chart.toString(), so a difference in them fails a row
// whatever toString() itself prints.
QString describe(const UsersToRoomsChart &chart)
{
    return chart.toString() + QLatin1Char(' ') + describe(chart.userIdToLastModifiedPairs()) + QLatin1Char(' ')
           + describe(chart.roomIdToLastModifiedPairs()) + QLatin1Char(' ') + describe(chart.userToRoomRelations());
}

// Rows that use this value take the expected blob from its own toByteArray(), so they check how
// the blob is framed inside a membership and not its inner layout.
const UserToRoomRelationProperties moderator(true, false, false, false, RoomPermissions());

// A membership record with an empty properties blob, which reads as the
// default properties; keeps the logged list texts short.
QByteArray plainRelation(qint64 userId, qint64 roomId)
{
    // Two tagged Int64 items of 9 bytes each and an empty blob of 5 bytes (tag and length) make 23
    // bytes, the size seen as ByteArray(23) in a logged text below.
    return ib::int64(userId) + ib::int64(roomId) + hex("18 00000000");
}

UserToRoomRelation plain(qint64 userId, qint64 roomId)
{
    return UserToRoomRelation(userId, roomId, UserToRoomRelationProperties());
}

// Packs the records as bare little-endian numbers without tags, 16 bytes per pair. It takes a list
// instead of a map so that rows can feed records out of order or repeat an id, which a QMap could
// not hold.
QByteArray idTimes(const QList<QPair<qint64, qint64>> &records)
{
    QByteArray bytes;
    for (const auto &record : records)
        bytes += ib::le(record.first) + ib::le(record.second);
    return bytes;
}

// The marker for chart reads. Its 999 and its user 9 in room 9 do not occur in the chart rows'
// input, so a partly overwritten chart would show in the text.
const UsersToRoomsChart chartBefore(999, {{1, 1}}, {}, {plain(9, 9)});

// The value is the text of the target after the read, filled in on failure as well, because the
// failure rows check that the target did not change.
struct UtilReadOutcome
{
    bool ok;
    QString value;
};

using UtilReader = std::function<UtilReadOutcome(const QByteArray &)>;

// The type of the read parameter selects the matching overload of fromByteArray, so the callers
// name Value explicitly. The describe overload for a new Value has to be declared above this
// template, since lookup at instantiation does not search this unnamed namespace for types
// declared elsewhere.
template<typename Value>
UtilReader utilReader(const Value &before, bool (*read)(const QByteArray &, Value *))
{
    // The marker is captured by value and copied into a fresh target on each call, so rows that
    // share a reader cannot affect one another.
    return [before, read](const QByteArray &bytes) {
        Value target = before;
        const bool ok = read(bytes, &target);
        return UtilReadOutcome{ok, describe(target)};
    };
}

// What each kind of row reads into, and the value that target holds before.
UtilReader utilReaderFor(const QString &kind)
{
    // Built once, on the first call. The keys must match the kind strings in reads_data() exactly.
    static const QHash<QString, UtilReader> readers{
        {"KeyToBytes", utilReader<QMap<qint64, QByteArray>>({{99, "x"}}, &NetworkMessageUtil::fromByteArray)},
        {"IdToTime", utilReader<QMap<qint64, qint64>>({{99, 99}}, &NetworkMessageUtil::fromByteArray)},
        {"Presence", utilReader<QMap<qint64, PresenceStatus>>({{99, PresenceStatus::Offline}},
                                                          &NetworkMessageUtil::presenceStatusesFromByteArray)},
        {"EntityPage", utilReader<EntityPage>(EntityPage(99, 99, "x"), &NetworkMessageUtil::fromByteArray)},
        {"EntityPageList", utilReader<EntityPageList>(EntityPageList({EntityPage(99, 99, "x")}),
                                                  &NetworkMessageUtil::fromByteArray)},
        {"Relation", utilReader<UserToRoomRelation>(plain(99, 99), &NetworkMessageUtil::fromByteArray)},
        {"RelationList", utilReader<QList<UserToRoomRelation>>({plain(99, 99)}, &NetworkMessageUtil::fromByteArray)},
        {"Chart", utilReader<UsersToRoomsChart>(chartBefore, &NetworkMessageUtil::fromByteArray)},
    };
    // A kind that is not in the table yields an empty std::function, and calling that throws
    // std::bad_function_call, so a new kind needs its entry here first.
    return readers.value(kind);
}

} // namespace

class NetworkMessageUtilTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with the one of the same name plus _data: this one runs first and fills
    // the table, then writes() runs once per row.
    void writes_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        // The map is given as 5, 3 and expected as 3, 5. Each entry is an Int64 item (tag 08, 8
        // bytes) followed by a blob item (tag 18, 4-byte little-endian length, then the content).
        QTest::newRow("key to bytes: ascending keys")
            << NetworkMessageUtil::toByteArray(QMap<qint64, QByteArray>{{5, "b"}, {3, "a"}})
            << hex("08 0300000000000000  18 01000000 61  08 0500000000000000  18 01000000 62");
        QTest::newRow("key to bytes: empty") << NetworkMessageUtil::toByteArray(QMap<qint64, QByteArray>())
                                             << QByteArray();
        // No tags here, unlike the key to bytes form: 64 is 100 and C8 is 200, each filled up to 8
        // little-endian bytes.
        QTest::newRow("id to time: 16 raw bytes per entry, ascending")
            << NetworkMessageUtil::toByteArray(QMap<qint64, qint64>{{2, 200}, {1, 100}})
            << hex("0100000000000000 6400000000000000  0200000000000000 C800000000000000");
        // Negative numbers travel in two's complement, so -2 is FE followed by seven FF bytes.
        QTest::newRow("id to time: negative values")
            << NetworkMessageUtil::toByteArray(QMap<qint64, qint64>{{-1, -2}})
            << hex("FFFFFFFFFFFFFFFF FEFFFFFFFFFFFFFF");
        QTest::newRow("id to time: the entity map in the same form")
            << NetworkMessageUtil::toByteArray(EntityIdToLastModifiedMap({{2, 200}, {1, 100}}))
            << hex("0100000000000000 6400000000000000  0200000000000000 C800000000000000");
        QTest::newRow("id to time: empty") << NetworkMessageUtil::toByteArray(QMap<qint64, qint64>()) << QByteArray();
        // An entry is the 8-byte user id plus a single status byte, here 03 for Away and 02 for
        // Available. User 4 comes before user 10 although it is given second.
        QTest::newRow("presence: 9 bytes per entry, ascending")
            << NetworkMessageUtil::presenceStatusesToByteArray(
                   {{10, PresenceStatus::Available}, {4, PresenceStatus::Away}})
            << hex("0400000000000000 03  0A00000000000000 02");
        QTest::newRow("entity page") << NetworkMessageUtil::toByteArray(EntityPage(1, 64, hex("abcd")))
                                     << hex("08 0100000000000000  08 4000000000000000  18 02000000 ABCD");
        // The page starting at 65 (hex 41) stays ahead of the one starting at 1: pages are written
        // in list order and not sorted by id.
        QTest::newRow("entity page list: one blob per page, in order")
            << NetworkMessageUtil::toByteArray(EntityPageList({EntityPage(65, 70, "y"), EntityPage(1, 64, "x")}))
            << ib::byteArray(hex("08 4100000000000000  08 4600000000000000  18 01000000 79"))
                   + ib::byteArray(hex("08 0100000000000000  08 4000000000000000  18 01000000 78"));
        QTest::newRow("membership")
            << NetworkMessageUtil::toByteArray(UserToRoomRelation(7, 8, moderator))
            << hex("08 0700000000000000  08 0800000000000000") + ib::byteArray(moderator.toByteArray());
        // A null membership is not written as empty bytes. Both ids go out as 0 and the properties
        // as those of a default object, so the record keeps its three items.
        QTest::newRow("null membership: written with its fields")
            << NetworkMessageUtil::toByteArray(UserToRoomRelation())
            << hex("08 0000000000000000  08 0000000000000000")
                   + ib::byteArray(UserToRoomRelationProperties().toByteArray());
        QTest::newRow("membership list: list order")
            << NetworkMessageUtil::toByteArray(QList<UserToRoomRelation>{plain(2, 1), plain(1, 2)})
            << ib::byteArray(NetworkMessageUtil::toByteArray(plain(2, 1)))
                   + ib::byteArray(NetworkMessageUtil::toByteArray(plain(1, 2)));
        // The memberships are wrapped twice: each one is a blob, and the run of blobs is itself
        // one blob item. That keeps the chart at four items however many memberships it has.
        QTest::newRow("chart: maps packed, memberships as a list")
            << NetworkMessageUtil::toByteArray(UsersToRoomsChart(5, {{1, 10}}, {{2, 20}, {3, 30}}, {plain(1, 2)}))
            << hex("08 0500000000000000") + ib::byteArray(idTimes({{1, 10}}))
                   + ib::byteArray(idTimes({{2, 20}, {3, 30}}))
                   + ib::byteArray(ib::byteArray(NetworkMessageUtil::toByteArray(plain(1, 2))));
    }

    // Both sides are turned into spaced hex before comparing, so a failure prints readable bytes.
    void writes()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    void reads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");

        // Columns: the reader to use, its input, the expected return value, the target's text
        // afterwards and the exact log lines. A row with false expects the marker, such as
        // {99:78}, to be still in place.
        QTest::newRow("key to bytes") << "KeyToBytes" << hex("08 0500000000000000  18 01000000 62") << true
                                      << "{5:62}" << QStringList();
        // The second entry for key 5 has an empty value, and the expected {5:} shows that it wins
        // over the earlier 62.
        QTest::newRow("key to bytes: a later key replaces")
            << "KeyToBytes" << hex("08 0500000000000000  18 01000000 62  08 0500000000000000  18 00000000") << true
            << "{5:}" << QStringList();
        QTest::newRow("key to bytes: empty bytes") << "KeyToBytes" << QByteArray() << true << "{}" << QStringList();
        // Three items cannot form pairs. The complete first pair is not kept either, since the
        // target still holds only key 99.
        QTest::newRow("key to bytes: odd item count")
            << "KeyToBytes" << hex("08 0100000000000000  18 00000000  08 0200000000000000") << false << "{99:78}"
            << QStringList{"critical Wrong args: \"ArgList[Int64:1, ByteArray(0)[], Int64:2]\""};
        QTest::newRow("key to bytes: value of another tag")
            << "KeyToBytes" << hex("08 0100000000000000  08 0200000000000000") << false << "{99:78}"
            << QStringList{"critical Wrong args: \"ArgList[Int64:1, Int64:2]\""};
        // The tag announces an Int64 but only one of its 8 bytes follows, so no argument list can
        // be built and the message differs from the one for a list of wrong shape.
        QTest::newRow("key to bytes: not a list") << "KeyToBytes" << hex("08 01") << false << "{99:78}"
                                                  << QStringList{"critical Cannot create args"};

        QTest::newRow("id to time") << "IdToTime" << idTimes({{2, 200}, {1, -100}}) << true << "{1:-100, 2:200}"
                                    << QStringList();
        // The opposite of the key to bytes and presence forms: for a repeated id the first record
        // stays, so 7 keeps 1 and the later 2 is ignored.
        QTest::newRow("id to time: the first of two records for an id stays")
            << "IdToTime" << idTimes({{7, 1}, {7, 2}}) << true << "{7:1}" << QStringList();
        QTest::newRow("id to time: empty") << "IdToTime" << QByteArray() << true << "{}" << QStringList();
        // The length must be a multiple of 16. The rows with 8 and 24 bytes show that whole 8-byte
        // numbers are not enough: half a record makes the complete read fail.
        QTest::newRow("id to time: 8 bytes") << "IdToTime" << QByteArray(8, 0) << false << "{99:99}"
                                             << QStringList{"critical Invalid byteArray.length(): 8"};
        QTest::newRow("id to time: 24 bytes") << "IdToTime" << QByteArray(24, 0) << false << "{99:99}"
                                              << QStringList{"critical Invalid byteArray.length(): 24"};

        // This form is lenient about length: of 20 bytes, two records of 9 are read, the last 2
        // bytes are dropped, and the read still succeeds without a log line.
        QTest::newRow("presence: a cut last record is dropped")
            << "Presence" << hex("0400000000000000 03  0A00000000000000 02  FFFF") << true
            << "{4:Away, 10:Available}" << QStringList();
        // The status byte is read as signed, so C8 (200) is logged as 200 - 256 = -56. An unknown
        // status is logged but does not fail the read, and its user stays in the map.
        QTest::newRow("presence: unknown statuses read as Undefined")
            << "Presence" << hex("0100000000000000 04  0200000000000000 C8") << true << "{1:Undefined, 2:Undefined}"
            << QStringList{"critical Unexpected intValue: 4", "critical Unexpected intValue: -56"};
        QTest::newRow("presence: a later record for a user replaces")
            << "Presence" << hex("0100000000000000 03  0100000000000000 05") << true << "{1:BusyWorking}"
            << QStringList();
        QTest::newRow("presence: empty") << "Presence" << QByteArray() << true << "{}" << QStringList();

        const QString pageUnchanged = describe(EntityPage(99, 99, "x"));
        QTest::newRow("entity page: fourth item ignored")
            << "EntityPage" << hex("08 0100000000000000  08 4000000000000000  18 01000000 78  02 00") << true
            << describe(EntityPage(1, 64, "x")) << QStringList();
        QTest::newRow("entity page: two items")
            << "EntityPage" << hex("08 0100000000000000  08 4000000000000000") << false << pageUnchanged
            << QStringList{"critical Wrong args: \"ArgList[Int64:1, Int64:64]\""};
        // Empty bytes parse as a list without items, so it is the item count that fails here. For
        // the map forms the same input is a valid empty map.
        QTest::newRow("entity page: empty bytes") << "EntityPage" << QByteArray() << false << pageUnchanged
                                                  << QStringList{"critical Wrong args: \"ArgList[]\""};
        QTest::newRow("entity page list")
            << "EntityPageList"
            << ib::byteArray(hex("08 4100000000000000  08 4600000000000000  18 00000000"))
                   + ib::byteArray(hex("08 0100000000000000  08 4000000000000000  18 00000000"))
            << true << describe(EntityPageList({EntityPage(65, 70, {}), EntityPage(1, 64, {})})) << QStringList();
        // The failure is logged from the inside out: first the page with its single item, then the
        // list that contained it. The blob text prints bytes in decimal, starting with the tag 8.
        QTest::newRow("entity page list: a bad page")
            << "EntityPageList" << ib::byteArray(hex("08 0100000000000000")) << false
            << describe(EntityPageList({EntityPage(99, 99, "x")}))
            << QStringList{"critical Wrong args: \"ArgList[Int64:1]\"",
                           "critical Wrong args: \"ArgList[ByteArray(9)[8, 1, 0 .. 0, 0, 0]]\""};

        QTest::newRow("membership") << "Relation"
                                    << hex("08 0700000000000000  08 0800000000000000")
                                           + ib::byteArray(moderator.toByteArray())
                                    << true << describe(UserToRoomRelation(7, 8, moderator)) << QStringList();
        QTest::newRow("membership: room id missing")
            << "Relation" << hex("08 0700000000000000") << false << describe(plain(99, 99))
            << QStringList{"critical Wrong args: \"ArgList[Int64:7]\""};
        QTest::newRow("membership list: list order")
            << "RelationList" << ib::byteArray(plainRelation(2, 1)) + ib::byteArray(plainRelation(1, 2)) << true
            << describe(QList<UserToRoomRelation>{plain(2, 1), plain(1, 2)}) << QStringList();
        // The first blob is a good membership, yet the marker list is unchanged: one bad item
        // rejects the whole list. There is one log line, as no membership had to be decoded to see
        // that an Int8 is no blob.
        QTest::newRow("membership list: an item that is not a blob")
            << "RelationList" << ib::byteArray(plainRelation(2, 1)) + hex("02 00") << false
            << describe(QList<UserToRoomRelation>{plain(99, 99)})
            << QStringList{"critical Wrong args: \"ArgList[ByteArray(23)[8, 2, 0 .. 0, 0, 0], Int8:0]\""};

        // Memberships in the order 3/1, 1/2, 3/1, 1/1. The row below expects 1/1, 1/2, 3/1, sorted
        // by user and then room with the repeat gone, whereas a plain membership list keeps its
        // order.
        const QByteArray chartRecord = hex("08 0500000000000000") + ib::byteArray(idTimes({{1, 10}}))
                                       + ib::byteArray(idTimes({{2, 20}}))
                                       + ib::byteArray(ib::byteArray(plainRelation(3, 1))
                                                       + ib::byteArray(plainRelation(1, 2))
                                                       + ib::byteArray(plainRelation(3, 1))
                                                       + ib::byteArray(plainRelation(1, 1)));
        QTest::newRow("chart: memberships sorted, the duplicate dropped")
            << "Chart" << chartRecord << true
            << describe(UsersToRoomsChart(5, {{1, 10}}, {{2, 20}}, {plain(1, 1), plain(1, 2), plain(3, 1)}))
            << QStringList();
        // The blob's own framing is right (0A is 10 bytes), but 10 is not a multiple of 16, so the
        // map inside fails first and the chart after it.
        QTest::newRow("chart: a map blob of 10 bytes")
            << "Chart" << hex("08 0500000000000000  18 0A000000 00000000000000000000  18 00000000  18 00000000")
            << false << describe(chartBefore)
            << QStringList{"critical Invalid byteArray.length(): 10",
                           "critical Wrong args: \"ArgList[Int64:5, ByteArray(10)[0, 0, 0 .. 0, 0, 0], "
                           "ByteArray(0)[], ByteArray(0)[]]\""};
        // One log line per level: the membership with one item, the list holding it as a 9-byte
        // blob, and the chart. The chart sees 14 bytes, a 5-byte blob header (24 is tag 18 in
        // decimal) plus those 9.
        QTest::newRow("chart: a bad membership logs three times")
            << "Chart"
            << hex("08 0500000000000000  18 00000000  18 00000000") + ib::byteArray(ib::byteArray(ib::int64(3)))
            << false << describe(chartBefore)
            << QStringList{"critical Wrong args: \"ArgList[Int64:3]\"",
                           "critical Wrong args: \"ArgList[ByteArray(9)[8, 3, 0 .. 0, 0, 0]]\"",
                           "critical Wrong args: \"ArgList[Int64:5, ByteArray(0)[], ByteArray(0)[], "
                           "ByteArray(14)[24, 9, 0 .. 0, 0, 0]]\""};
        QTest::newRow("chart: empty bytes") << "Chart" << QByteArray() << false << describe(chartBefore)
                                            << QStringList{"critical Wrong args: \"ArgList[]\""};
        // A blob tag followed by one byte of its 4-byte length, so parsing stops before there are
        // any items to check.
        QTest::newRow("chart: not a list") << "Chart" << hex("18 FF") << false << describe(chartBefore)
                                           << QStringList{"critical Cannot create args"};
    }

    void reads()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // Has to exist before the read, as it collects what the read logs. The log is compared
        // first, so when a row fails, a wrong message is reported ahead of a wrong value.
        LogCapture capture;
        const UtilReadOutcome outcome = utilReaderFor(kind)(bytes);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.value, expected);
    }

    // The same packed form read into an EntityIdToLastModifiedMap, which has no reader in the
    // table above. The good read replaces the 99 entry; the second read then has to leave that
    // result alone.
    void readsTheEntityMapForm()
    {
        EntityIdToLastModifiedMap map({{99, 99}});
        QVERIFY(NetworkMessageUtil::fromByteArray(idTimes({{2, 200}, {1, 100}}), &map));
        QCOMPARE(map, EntityIdToLastModifiedMap({{1, 100}, {2, 200}}));
        // Created only after the successful read, so it holds just the line for the 17 bytes, one
        // more than a full record.
        LogCapture capture;
        QVERIFY(!NetworkMessageUtil::fromByteArray(QByteArray(17, 0), &map));
        QCOMPARE(capture.lines(), QStringList{"critical Invalid byteArray.length(): 17"});
        QCOMPARE(map, EntityIdToLastModifiedMap({{1, 100}, {2, 200}}));
    }

    // Checks that the argument list form and the byte form agree, and that reading the arguments
    // restores the map. The entries cover a negative key, an empty value and a value of one zero
    // byte, which must not be taken for empty.
    void keyToBytesArgsForm()
    {
        const QMap<qint64, QByteArray> map{{-4, hex("00")}, {9, QByteArray()}};
        const ArgList args = NetworkMessageUtil::toArgs(map);
        QCOMPARE(args.bytes(), NetworkMessageUtil::toByteArray(map));
        QMap<qint64, QByteArray> read;
        QVERIFY(NetworkMessageUtil::fromArgs(args, &read));
        QCOMPARE(read, map);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(NetworkMessageUtilTest)
#include "NetworkMessageUtilTest.moc"
