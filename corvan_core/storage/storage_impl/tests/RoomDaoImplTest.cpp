/*
 * Checks that rooms written through the room DAO come back unchanged, one by id and in the full
 * listing, from the open storage and after the file is opened again. Rooms are compared through
 * their toString text, so these tests see only what that text contains. Each test function builds
 * its own StorageFixture, so no rows carry over from one test or data row to the next.
 */
#include "RoomDao.h"
#include "StorageFixture.h"

#include <QTest>

namespace {

Room roomDaoTestRoom(qint64 roomId, RoomType type, const QString &name, bool selfAdd = false)
{
    // The last two arguments derive from the id, so room 3 gets 103 and 203 and no two test rooms
    // share them.
    return Room(roomId, type, name, RoomProperties(RoomPermissions(), true, selfAdd, false), 100 + roomId,
                200 + roomId);
}

QStringList roomDaoTestRows(const RoomSet &rooms)
{
    QStringList rows;
    for (const Room &room : rooms.rooms())
        rows.append(room.toString());
    return rows;
}

} // namespace

class RoomDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenRoomReadsBack_data()
    {
        QTest::addColumn<Room>("room");

        QTest::newRow("public") << roomDaoTestRoom(1, RoomType::Public, QStringLiteral("General"), true);
        QTest::newRow("private without name") << roomDaoTestRoom(9, RoomType::Private, QString());
        QTest::newRow("name beyond latin-1")
            << roomDaoTestRoom(1LL << 50, RoomType::Public, QString::fromUtf8("R\u00e4um \U0001F600"));
    }

    void writtenRoomReadsBack()
    {
        QFETCH(Room, room);
        StorageFixture fixture;

        fixture.storage->roomDao()->insertOrReplaceRoom(room);

        QCOMPARE(fixture.storage->roomDao()->selectRoomByRoomId(room.roomId()).toString(), room.toString());
        // The first storage has to end here, so that the second one can get the room from the file
        // alone.
        fixture.storage.reset();
        StorageImpl reopened(fixture.path);
        QCOMPARE(roomDaoTestRows(reopened.roomDao()->selectAllRooms()), QStringList{room.toString()});
    }

    // Rooms come ascending by id; a write under an existing id replaces the
    // row; deleting removes only that room.
    void replacesListsAndDeletes()
    {
        StorageFixture fixture;
        RoomDao *dao = fixture.storage->roomDao();
        QCOMPARE(dao->selectAllRooms().size(), 0);
        QVERIFY(dao->selectRoomByRoomId(1).isNull());
        for (const qint64 id : {3, 1, 2})
            dao->insertOrReplaceRoom(roomDaoTestRoom(id, RoomType::Public, QStringLiteral("room %1").arg(id)));
        // Differs from the stored room 2 in type, name and the selfAdd flag, while the id-derived
        // values stay 102 and 202.
        const Room renamed = roomDaoTestRoom(2, RoomType::Private, QStringLiteral("renamed"), true);

        dao->insertOrReplaceRoom(renamed);
        dao->deleteRoomByRoomId(3);

        QCOMPARE(roomDaoTestRows(dao->selectAllRooms()),
                 (QStringList{roomDaoTestRoom(1, RoomType::Public, QStringLiteral("room 1")).toString(),
                              renamed.toString()}));
        QVERIFY(dao->selectRoomByRoomId(3).isNull());
    }
};

QTEST_GUILESS_MAIN(RoomDaoImplTest)
#include "RoomDaoImplTest.moc"
