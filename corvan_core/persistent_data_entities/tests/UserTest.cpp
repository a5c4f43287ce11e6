/*
 * Checks the parts of a user that are computed: the display name with its fallbacks, the password
 * hash, and the debug texts, which must not give away a hash or print image data. It also fixes
 * how a null user differs from an empty one. The slots with a _data() partner run once for each of
 * its rows, and the others build their values in place.
 */
#include "User.h"
#include "UserPicture.h"

#include <QTest>

// Lets a UserPicture be used as a test column in pictureDebugText_data(). The macro has to stand
// at global scope, hence outside the unnamed namespace below.
Q_DECLARE_METATYPE(UserPicture)

namespace {

// Sets only the three names that the display name tests vary; everything else stays empty, so it
// can't influence the result.
UserProperties named(const QString &firstName, const QString &lastName, const QString &nickname)
{
    return UserProperties(QString(), firstName, QString(), lastName, nickname, QDate(), QString(), QString(), QString(),
                          {}, {}, {}, {}, GlobalPermissions(), false, false);
}

} // namespace

class UserTest : public QObject
{
    Q_OBJECT

private slots:
    // The order is nickname, then first and last name, then user name, and a part made of blanks
    // counts as absent. Joining leaves no stray space when one name is missing: "" and " Lee" give
    // "Lee". Only the user name is returned with its blanks.
    void displayName_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed nickname") << "bob1" << "Robert" << "Smith" << "  Bob \t" << "Bob";
        QTest::newRow("full name") << "rs" << " Robert " << " Smith" << "" << "Robert Smith";
        QTest::newRow("first name only") << "ann" << "Ann " << "" << "" << "Ann";
        QTest::newRow("last name only") << "lee" << "" << " Lee" << " " << "Lee";
        QTest::newRow("unicode blanks") << "x" << "" << "" << "\u2003Zo\u00eb\u00a0" << "Zo\u00eb";
        QTest::newRow("all blank: user name untrimmed") << " carol " << " " << "\t" << "  " << " carol ";
    }

    void displayName()
    {
        QFETCH(QString, userName);
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(QString, nickname);
        QFETCH(QString, expected);
        const User user(7, userName, QString(), UserStatus::Active, false, named(firstName, lastName, nickname), 0, 0);
        QCOMPARE(user.displayName(), expected);
    }

    // The expected hashes are 40 lowercase hex digits, also for an empty password. The last row
    // fixes UTF-8 as the encoding, since its letters have other bytes in other encodings.
    void passwordHash_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "da39a3ee5e6b4b0d3255bfef95601890afd80709";
        QTest::newRow("ascii") << "password" << "5bc321d213e91c51bdc9f308e3206873acf1293f";
        QTest::newRow("utf-8 bytes") << "P\u00e4ssw\u00f6rd \u20ac" << "a22c88c5052175099f096e4ee1da885eae73e136";
    }

    void passwordHash()
    {
        QFETCH(QString, password);
        QFETCH(QString, expected);
        QCOMPARE(User::calculatePasswordHash(password), expected);
    }

    void nullUser()
    {
        const User user;
        QVERIFY(user.isNull());
        QCOMPARE(user.userId(), 0);
        QVERIFY(user.status() == UserStatus::Active);
        QVERIFY(user.properties() == UserProperties());
        QCOMPARE(user.toString(), QStringLiteral("User[Null]"));
        // Id 0 and empty fields do not make a user null; only a default-constructed one is.
        QVERIFY(!User(0, QString(), QString(), UserStatus::Active, false, UserProperties(), 0, 0).isNull());
    }

    void debugTextHidesTheHash()
    {
        const QString hash = User::calculatePasswordHash(QStringLiteral("secret"));
        const User user(42, QStringLiteral("alice"), hash, UserStatus::Suspended, true, UserProperties(), 1000, 2000);
        const QString text = user.toString();
        QCOMPARE(text, QStringLiteral("User[m_userId=42, m_userName=alice, m_passwordHash=***(40), "
                                      "m_status.name()=Suspended, m_isAdmin=true, m_properties=")
                           + UserProperties().toString()
                           + QStringLiteral(", m_createdUtcMillis=1000, m_lastModifiedUtcMillis=2000]"));
        QVERIFY(!text.contains(hash));
        // The first eight characters are checked as well, so a shortened hash in the text would
        // fail too.
        QVERIFY(!text.contains(hash.left(8)));
    }

    void pictureDebugText_data()
    {
        QTest::addColumn<UserPicture>("picture");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << UserPicture() << "UserPicture[Null]";
        // The length is passed explicitly: one byte for \x89, three letters and two line-end
        // characters make the 6 in the expected text.
        QTest::newRow("image size only")
            << UserPicture(5, QByteArray("\x89PNG\r\n", 6), UserPictureProperties(), 10, 20)
            << "UserPicture[m_userId=5, m_imageData.length()=6, m_properties=UserPictureProperties[], "
               "m_createdUtcMillis=10, m_lastModifiedUtcMillis=20]";
    }

    void pictureDebugText()
    {
        QFETCH(UserPicture, picture);
        QFETCH(QString, expected);
        QCOMPARE(picture.toString(), expected);
    }

    void pictureProperties()
    {
        QCOMPARE(UserPictureProperties().toByteArray(), QByteArray());
        // Bytes given to fromByteArray() leave no trace: writing the result gives an empty array
        // again.
        QCOMPARE(UserPictureProperties::fromByteArray("\xff\xff").toByteArray(), QByteArray());
        QCOMPARE(UserPictureProperties().toString(), QStringLiteral("UserPictureProperties[]"));
    }
};

QTEST_GUILESS_MAIN(UserTest)
#include "UserTest.moc"
