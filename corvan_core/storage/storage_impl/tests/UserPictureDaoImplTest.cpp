/*
 * Runs the user picture DAO against a database and checks what it stores, replaces, deletes,
 * counts and hashes. A method ending in _data supplies rows, and Qt Test runs the method of the
 * same name once per row, which takes its columns with QFETCH. The fixture is a local variable, so
 * rows and tests share no stored data. Users are added before their pictures, because a picture
 * without its user is refused. Where the stored form matters, the storage is destroyed first and
 * the table is then read with plain SQL.
 */
#include "StorageFixture.h"
#include "UserDao.h"
#include "UserPictureDao.h"

#include <QCryptographicHash>
#include <QTest>

#include "HexBytes.h"

namespace {

void userPictureDaoTestAddUsers(StorageImpl *storage, const QList<qint64> &userIds)
{
    for (const qint64 id : userIds) {
        storage->userDao()->insertOrReplaceUser(
            User(id, QStringLiteral("user%1").arg(id), QString(), UserStatus::Active, false, UserProperties(), 0, 0));
    }
}

// The created time is fixed at 10, apart from the modified times used here (100 to 2000), so a
// read that mixes up the two shows.
UserPicture userPictureDaoTestPicture(qint64 userId, qint64 lastModified, const QByteArray &image = "png")
{
    return UserPicture(userId, image, UserPictureProperties(), 10, lastModified);
}

} // namespace

class UserPictureDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenPictureReadsBack_data()
    {
        QTest::addColumn<QByteArray>("image");

        // The bytes include 0, so an image cut at its first zero byte would fail the comparison.
        QTest::newRow("bytes of every value") << []() {
            QByteArray bytes;
            for (int i = 0; i < 256; ++i)
                bytes.append(char(i));
            return bytes;
        }();
        // A null QByteArray equals an empty one, so the comparison accepts either form on reading.
        QTest::newRow("empty image") << QByteArray();
    }

    void writtenPictureReadsBack()
    {
        QFETCH(QByteArray, image);
        StorageFixture fixture;
        userPictureDaoTestAddUsers(fixture.storage.get(), {4});
        UserPictureDao *dao = fixture.storage->userPictureDao();
        const UserPicture picture(4, image, UserPictureProperties(), 123, 456);

        dao->insertOrReplaceUserPicture(picture);

        const UserPicture read = dao->selectUserPictureByUserId(4);
        QCOMPARE(read.toString(), picture.toString());
        QCOMPARE(read.imageData(), image);
        // The record has no fields: it is stored as a zero-length blob.
        fixture.storage.reset();
        // typeof tells an empty blob from an empty text, whose length is 0 as well. One picture
        // was written, so one string is expected.
        QCOMPARE(committedRows(fixture.path, QStringLiteral("SELECT typeof(PROPERTIES) || '|' || length(PROPERTIES) "
                                                            "FROM USER_PICTURE")),
                 QStringList{"blob|0"});
    }

    // One picture per user: a second write replaces the first.
    void replacesAndDeletes()
    {
        StorageFixture fixture;
        userPictureDaoTestAddUsers(fixture.storage.get(), {1, 2});
        UserPictureDao *dao = fixture.storage->userPictureDao();
        dao->insertOrReplaceUserPicture(userPictureDaoTestPicture(1, 100, "old"));
        // User 2's picture shows that replacing and deleting user 1's leaves other rows alone.
        dao->insertOrReplaceUserPicture(userPictureDaoTestPicture(2, 200));

        dao->insertOrReplaceUserPicture(userPictureDaoTestPicture(1, 300, "new"));
        QCOMPARE(dao->countUserPictures(), 2);
        QCOMPARE(dao->selectUserPictureByUserId(1).imageData(), QByteArray("new"));
        QCOMPARE(dao->selectLastModifiedByUserId(1), 300);
        QCOMPARE(dao->selectCreatedUtcMillisByUserId(1), 10);

        dao->deleteUserPictureByUserId(1);
        QVERIFY(dao->selectUserPictureByUserId(1).isNull());
        // -1 is the answer for a missing picture, for both times.
        QCOMPARE(dao->selectLastModifiedByUserId(1), -1);
        QCOMPARE(dao->selectCreatedUtcMillisByUserId(1), -1);
        QCOMPARE(dao->countUserPictures(), 1);
    }

    void emptyTable()
    {
        StorageFixture fixture;
        UserPictureDao *dao = fixture.storage->userPictureDao();

        QCOMPARE(dao->countUserPictures(), 0);
        QCOMPARE(dao->selectLastModifiedByUserId(1), -1);
        QCOMPARE(dao->selectCreatedUtcMillisByUserId(1), -1);
        QVERIFY(dao->selectUserPictureByUserId(1).isNull());
    }

    // SHA-1 over (user id, last modified) as little-endian 64-bit values, in
    // ascending user order, of those users of the set who have a picture.
    void checksumOfPicturesOfUsers_data()
    {
        QTest::addColumn<QList<qint64>>("userIds");
        // The input of the hash, not the digest: the test hashes these bytes itself.
        QTest::addColumn<QByteArray>("hashedBytes");

        // Low byte first: 1000 is 0x3e8, so it is written e8 03, and 2000 is 0x7d0, written d0 07.
        const QByteArray one = hex("0100000000000000 e803000000000000");
        const QByteArray three = hex("0300000000000000 d007000000000000");
        // An empty set still yields a digest, the SHA-1 of no bytes, not an empty result.
        QTest::newRow("no users") << QList<qint64>{} << QByteArray();
        QTest::newRow("users without pictures") << QList<qint64>{2, 5} << QByteArray();
        // The + binds tighter than <<, so the row gets one joined value.
        QTest::newRow("one and three") << QList<qint64>{1, 3} << one + three;
        // The ids come in descending order, yet user 1 is hashed first; user 2 adds no bytes.
        QTest::newRow("with a user without picture") << QList<qint64>{3, 2, 1} << one + three;
        QTest::newRow("only three") << QList<qint64>{3} << three;
    }

    void checksumOfPicturesOfUsers()
    {
        QFETCH(QList<qint64>, userIds);
        QFETCH(QByteArray, hashedBytes);
        StorageFixture fixture;
        userPictureDaoTestAddUsers(fixture.storage.get(), {1, 2, 3});
        // User 3's picture is written first, so hashing in order of insertion would give another
        // digest.
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(userPictureDaoTestPicture(3, 2000));
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(userPictureDaoTestPicture(1, 1000));

        const QByteArray checksum = fixture.storage->userPictureDao()->selectLastModifiedByUserIds(FlatSet<qint64>(userIds));

        QCOMPARE(checksum.toHex(), QCryptographicHash::hash(hashedBytes, QCryptographicHash::Sha1).toHex());
    }

    // A picture belongs to an existing user, and a user with a picture cannot be deleted.
    void foreignKeyHolds_data()
    {
        QTest::addColumn<bool>("deleteUser");

        // User 2 is not stored in this test, so a picture for that id has no user to refer to.
        QTest::newRow("picture of a missing user") << false;
        QTest::newRow("deleting a user with a picture") << true;
    }

    void foreignKeyHolds()
    {
        QFETCH(bool, deleteUser);
        StorageFixture fixture;
        userPictureDaoTestAddUsers(fixture.storage.get(), {1});
        fixture.storage->userPictureDao()->insertOrReplaceUserPicture(userPictureDaoTestPicture(1, 100));

        const std::optional<QString> what = raisedWhat([&] {
            if (deleteUser)
                fixture.storage->userDao()->deleteUserByUserId(1);
            else
                fixture.storage->userPictureDao()->insertOrReplaceUserPicture(userPictureDaoTestPicture(2, 100));
        });

        QCOMPARE(what, std::optional<QString>("constraint failed"));
        // The refused write must leave the earlier rows as they were: user 1 and that user's one
        // picture.
        QCOMPARE(fixture.storage->userPictureDao()->countUserPictures(), 1);
        QVERIFY(!fixture.storage->userDao()->selectUserByUserId(1).isNull());
    }
};

QTEST_GUILESS_MAIN(UserPictureDaoImplTest)
#include "UserPictureDaoImplTest.moc"
