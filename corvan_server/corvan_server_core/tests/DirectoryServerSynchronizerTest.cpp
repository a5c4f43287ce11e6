#include "DirectoryServerSynchronizer.h"

#include "DirectorySyncFixture.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "LdapClient.h"
#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "UserPictureEngine.h"
#include "UserUpdatedEngineEvent.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Not a decodable image: neither the directory nor the engine reads it.
const QByteArray DirectorySyncPhoto = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");

QByteArray personEntry(const QString &uid, const QStringList &lines = {})
{
    return TestDirectoryServer::userLdif(uid, QString(), lines);
}

QString photoLine(const QByteArray &photo)
{
    return QStringLiteral("jpegPhoto:: ") + QString::fromLatin1(photo.toBase64());
}

// The lines of this subsystem, without those of the LDAP client.
QStringList directorySyncLines(const LogCapture &log)
{
    return log.lines().filter(QRegularExpression(QStringLiteral("Directory Server|Directory Users")));
}

QString adminLine(const QString &text)
{
    return text + TestDirectoryServer::adminDn();
}

// One mapped profile field as texts: a date in ISO form, a list as it is.
QStringList profileField(const UserProperties &properties, UserPropertyKey key)
{
    switch (key.value()) {
    case UserPropertyKey::Title:
        return {properties.title()};
    case UserPropertyKey::FirstName:
        return {properties.firstName()};
    case UserPropertyKey::DateOfBirth:
        return {properties.dateOfBirth().toString(Qt::ISODate)};
    case UserPropertyKey::PhoneNumbers:
        return properties.phoneNumbers();
    case UserPropertyKey::EmailAddresses:
        return properties.emailAddresses();
    default:
        return {QStringLiteral("unexpected key")};
    }
}


// The five entries and the users of the slice tests: dora an earlier run's
// user, yves and zed gone from the directory, local made on this server;
// their ids above those the run gives.
struct DirectorySliceCase
{
    static QStringList uids()
    {
        return {QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol"), QStringLiteral("dora"),
                QStringLiteral("erin")};
    }

    static bool prepare(DirectorySyncFixture &f, int sliceSize)
    {
        if (!f.start())
            return false;
        f.synchronizer->setSliceSize(sliceSize);
        QList<QByteArray> entries;
        for (const QString &uid : uids())
            entries.append(personEntry(uid, {QStringLiteral("givenName: G") + uid}));
        f.engine()->userEngine()->createUser(User(103, QStringLiteral("local"), User::calculatePasswordHash(QStringLiteral("local")),
                                                  UserStatus::Active, false, UserProperties(), 1000, 1000));
        f.addDirectoryUser(105, QStringLiteral("dora"));
        f.addDirectoryUser(108, QStringLiteral("yves"));
        f.addDirectoryUser(109, QStringLiteral("zed"));
        return f.addEntries(entries);
    }

    // Created by the run: the names of the entries applied, in the order
    // of their names.
    static QStringList applied(DirectorySyncFixture &f)
    {
        QStringList names;
        for (const QString &uid : uids()) {
            if (f.user(uid).properties().firstName() == QStringLiteral("G") + uid)
                names.append(uid);
        }
        return names;
    }

    static QStringList suspended(DirectorySyncFixture &f)
    {
        QStringList names;
        const UserSet users = f.engine()->userEngine()->allUsers();
        for (const User &user : users.users()) {
            if (user.status() == UserStatus::Suspended)
                names.append(user.userName());
        }
        return names;
    }
};

} // namespace

// Synchronisation of the local users with a real OpenLDAP server.
class DirectoryServerSynchronizerTest : public QObject
{
    Q_OBJECT

private slots:
    // Each way to reach the directory either completes a run (alice made,
    // zed, gone from the directory, suspended) or changes nothing.
    void connectsAsConfigured_data()
    {
        QTest::addColumn<bool>("allowsUnauthenticatedBinds");
        QTest::addColumn<bool>("isSslEnabled");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("lines");
        const QString binding = adminLine(QStringLiteral("debug Directory Server binding, DN: "));
        const QStringList completed{binding, adminLine(QStringLiteral("debug Directory Server binding success, DN: ")),
                                    QStringLiteral("info Creating User from Directory Server, userName: alice"),
                                    QStringLiteral("info Suspending User due to not being in Directory Server, "
                                                   "userName: zed")};
        const QString bindFailure = adminLine(QStringLiteral("warning Directory Server binding failure, DN: "));
        QTest::newRow("ldap") << false << false << "127.0.0.1" << "admin" << completed;
        QTest::newRow("ldaps, certificate of a trusted authority")
            << false << true << "localhost" << "admin" << completed;
        QTest::newRow("ldaps, certificate of another name")
            << false << true << "127.0.0.1" << "admin"
            << QStringList{adminLine(QStringLiteral("debug Directory Server communication failure, DN: "))};
        QTest::newRow("wrong password") << false << false << "127.0.0.1" << "wrong"
                                        << QStringList{binding, bindFailure};
        // The server would grant the bind as an anonymous one, which
        // could read nothing or everything: the client never asks.
        QTest::newRow("empty password, unauthenticated binds allowed")
            << true << false << "127.0.0.1" << "" << QStringList{binding, bindFailure};
    }
    void connectsAsConfigured()
    {
        QFETCH(bool, allowsUnauthenticatedBinds);
        QFETCH(bool, isSslEnabled);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QStringList, lines);
        DirectorySyncFixture f(allowsUnauthenticatedBinds ? TestDirectoryServer::AllowUnauthenticatedBinds
                                                          : TestDirectoryServer::NamedBindsNeedPasswords);
        QVERIFY(f.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"))}));
        f.directory.trustCertificateAuthority();
        f.addDirectoryUser(7, QStringLiteral("zed"));
        DirectorySyncSettings settings = f.settings();
        settings.host = host;
        settings.isSslEnabled = isSslEnabled;
        settings.port = isSslEnabled ? f.directory.ldapsPort() : f.directory.ldapPort();
        if (password != QLatin1String("admin"))
            settings.adminPassword = password;

        LogCapture log;
        QVERIFY(f.configure(settings));
        QCOMPARE(directorySyncLines(log), lines);
        const bool isCompleted = lines.size() == 4;
        QCOMPARE(f.user(QStringLiteral("alice")).isNull(), !isCompleted);
        QCOMPARE(f.user(QStringLiteral("zed")).status(), isCompleted ? UserStatus::Suspended : UserStatus::Active);
        // Only a bound run reads the directory.
        QCOMPARE(f.directory.logLines().filter(QStringLiteral(" SRCH ")).isEmpty(), !isCompleted);
    }

    // A new entry makes an active directory user with a password nobody
    // knows; a changed entry updates him, keeping his id, password and
    // creation time; an unchanged one leaves him and his picture alone.
    void createsAndUpdatesUsers()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        const QString aliceMail = QStringLiteral("mail: alice@corvan.test");
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"),
                                          {QStringLiteral("givenName: Alice"), aliceMail,
                                           photoLine(DirectorySyncPhoto)}),
                              personEntry(QStringLiteral("bob"), {QStringLiteral("givenName: Bob")})}));
        QVERIFY(f.configure(f.settings()));
        UserPictureEngine *pictures = f.engine()->userPictureEngine();
        const User alice = f.user(QStringLiteral("alice"));
        const User bob = f.user(QStringLiteral("bob"));
        QCOMPARE(alice.status(), UserStatus::Active);
        QVERIFY(!alice.isAdmin());
        QVERIFY(alice.properties().isUserFromDirectoryServer());
        QCOMPARE(alice.properties().firstName(), QStringLiteral("Alice"));
        QCOMPARE(alice.properties().lastName(), QStringLiteral("alice"));
        QCOMPARE(alice.properties().emailAddresses(), QStringList{QStringLiteral("alice@corvan.test")});
        QCOMPARE(alice.passwordHash().size(), 40);
        QVERIFY(alice.passwordHash() != bob.passwordHash());
        QCOMPARE(pictures->findUserPictureByUserId(alice.userId()).imageData(), DirectorySyncPhoto);
        // A missing mail still gives one address, an empty one.
        QCOMPARE(bob.properties().emailAddresses(), QStringList{QString()});
        QVERIFY(pictures->findUserPictureByUserId(bob.userId()).isNull());

        QVERIFY(f.directory.modify("dn: " + TestDirectoryServer::userDn(QStringLiteral("alice")).toUtf8()
                                   + "\nchangetype: modify\nreplace: givenName\ngivenName: Alicia\n-\n"
                                     "delete: jpegPhoto\n-\n\n"
                                   + "dn: " + TestDirectoryServer::userDn(QStringLiteral("bob")).toUtf8()
                                   + "\nchangetype: modify\nadd: jpegPhoto\n" + photoLine(DirectorySyncPhoto).toUtf8()
                                   + "\n-\n\n"));
        LogCapture log;
        QVERIFY(f.runOnce());
        const User alicia = f.user(QStringLiteral("alice"));
        QCOMPARE(alicia.userId(), alice.userId());
        QCOMPARE(alicia.properties().firstName(), QStringLiteral("Alicia"));
        QCOMPARE(alicia.passwordHash(), alice.passwordHash());
        QCOMPARE(alicia.createdUtcMillis(), alice.createdUtcMillis());
        QVERIFY(pictures->findUserPictureByUserId(alice.userId()).isNull());
        QCOMPARE(f.user(QStringLiteral("bob")).lastModifiedUtcMillis(), bob.lastModifiedUtcMillis());
        const UserPicture bobsPicture = pictures->findUserPictureByUserId(bob.userId());
        QCOMPARE(bobsPicture.imageData(), DirectorySyncPhoto);
        QVERIFY(log.lines().filter(QStringLiteral("Creating User")).isEmpty());

        QTest::qWait(5);
        // Nothing changed: nobody hears of a change, alice's missing picture
        // included (each event goes to the administrators and her room mates).
        QStringList announced;
        QObject context;
        QObject::connect(f.engine(), &Engine::engineEvent, &context, [&announced](const EngineEvent &event) {
            announced.append(event.type().name());
        });
        QVERIFY(f.runOnce());
        QCOMPARE(announced, QStringList());
        QCOMPARE(f.user(QStringLiteral("alice")).lastModifiedUtcMillis(), alicia.lastModifiedUtcMillis());
        QCOMPARE(pictures->findUserPictureByUserId(bob.userId()).lastModifiedUtcMillis(),
                 bobsPicture.lastModifiedUtcMillis());
    }

    // A directory's picture and profile are held to a client's bounds: a
    // picture over its bound is not stored (and the one stored goes), a
    // field that takes the profile over its bound is left empty, the
    // largest first; each is logged with the user.
    void picturesAndProfilesAreBounded_data()
    {
        QTest::addColumn<int>("photoBytes");
        QTest::addColumn<int>("titleBytes");
        QTest::addColumn<int>("givenNameBytes");
        QTest::addColumn<bool>("isPhotoKept");
        QTest::addColumn<bool>("isTitleKept");
        QTest::addColumn<QStringList>("log");
        const int largestPhoto = int(DirectoryServerUserSynchronizerUtil::MaxPictureBytes);
        const QString photoRefused = QStringLiteral(
            "warning Directory picture of User alice not stored: %1 bytes, more than 4194304");
        const QString titleLeftOut = QStringLiteral(
            "warning Directory attribute title of User alice left out: %1 bytes make the profile larger than 65536 "
            "bytes");
        QTest::newRow("largest picture, large title") << largestPhoto << 30000 << 5 << true << true << QStringList();
        QTest::newRow("picture one byte over") << largestPhoto + 1 << 5 << 5 << false << true
                                               << QStringList{photoRefused.arg(largestPhoto + 1)};
        QTest::newRow("title over the profile's bound")
            << 100 << 70000 << 5 << true << false << QStringList{titleLeftOut.arg(70000)};
        QTest::newRow("the largest of two fields left out")
            << 100 << 40000 << 30000 << true << false << QStringList{titleLeftOut.arg(40000)};
    }
    void picturesAndProfilesAreBounded()
    {
        QFETCH(int, photoBytes);
        QFETCH(int, titleBytes);
        QFETCH(int, givenNameBytes);
        QFETCH(bool, isPhotoKept);
        QFETCH(bool, isTitleKept);
        QFETCH(QStringList, log);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        const QByteArray photo(photoBytes, 'p');
        const QString title(titleBytes, QLatin1Char('t'));
        const QString givenName(givenNameBytes, QLatin1Char('g'));
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"), {photoLine(photo), "title: " + title,
                                                                    "givenName: " + givenName})}));
        // An earlier run's picture.
        f.addDirectoryUser(7, QStringLiteral("alice"));
        UserPictureEngine *pictures = f.engine()->userPictureEngine();
        pictures->createOrUpdateUserPicture(UserPicture(7, DirectorySyncPhoto, UserPictureProperties(), 1000, 1000));
        DirectorySyncSettings settings = f.settings();
        settings.mapping.append({UserPropertyKey::Title, QStringLiteral("title")});
        LogCapture capture;
        QVERIFY(f.configure(settings));
        QCOMPARE(capture.lines().filter(QRegularExpression(QStringLiteral("Directory (picture|attribute)"))), log);
        const User alice = f.user(QStringLiteral("alice"));
        QCOMPARE(alice.userId(), 7);
        QCOMPARE(pictures->findUserPictureByUserId(7).imageData(), isPhotoKept ? photo : QByteArray());
        QCOMPARE(alice.properties().title(), isTitleKept ? title : QString());
        QCOMPARE(alice.properties().firstName(), givenName);
        QCOMPARE(alice.properties().lastName(), QStringLiteral("alice"));
        QVERIFY(alice.properties().toByteArray().size() <= DirectoryServerUserSynchronizerUtil::MaxProfileBytes);
    }

    // How one entry's attribute fills the profile field mapped to it.
    void fillsMappedFields_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("attributeName");
        QTest::addColumn<QString>("attrNameForUserAuth");
        QTest::addColumn<QStringList>("entryLines");
        QTest::addColumn<QStringList>("field");
        const QStringList alice{QStringLiteral("givenName: Alice")};
        QTest::newRow("first name") << int(UserPropertyKey::FirstName) << "givenName" << "uid" << alice
                                    << QStringList{"Alice"};
        QTest::newRow("mapping spelled in upper case")
            << int(UserPropertyKey::FirstName) << "GIVENNAME" << "uid" << alice << QStringList{"Alice"};
        QTest::newRow("mapping spelled in lower case")
            << int(UserPropertyKey::FirstName) << "givenname" << "uid" << alice << QStringList{"Alice"};
        QTest::newRow("login name attribute in upper case")
            << int(UserPropertyKey::FirstName) << "givenName" << "UID" << alice << QStringList{"Alice"};
        QTest::newRow("first of two values")
            << int(UserPropertyKey::Title) << "title" << "uid" << QStringList{"title: Dr", "title: Prof"}
            << QStringList{"Dr"};
        QTest::newRow("all phone numbers")
            << int(UserPropertyKey::PhoneNumbers) << "telephoneNumber" << "uid"
            << QStringList{"telephoneNumber: +1 555 0100", "telephoneNumber: +1 555 0101"}
            << QStringList{"+1 555 0100", "+1 555 0101"};
        QTest::newRow("no mail") << int(UserPropertyKey::EmailAddresses) << "mail" << "uid" << QStringList{}
                                 << QStringList{""};
        QTest::newRow("date of birth as a directory time stamp")
            << int(UserPropertyKey::DateOfBirth) << "description" << "uid"
            << QStringList{"description: 19800115000000Z"} << QStringList{"1980-01-15"};
        QTest::newRow("date of birth in ISO 8601")
            << int(UserPropertyKey::DateOfBirth) << "description" << "uid" << QStringList{"description: 1979-12-31"}
            << QStringList{"1979-12-31"};
        QTest::newRow("date of birth in RFC 2822")
            << int(UserPropertyKey::DateOfBirth) << "description" << "uid"
            << QStringList{"description: Tue, 15 Jan 1980 10:00:00 +0000"} << QStringList{"1980-01-15"};
        QTest::newRow("unreadable date of birth") << int(UserPropertyKey::DateOfBirth) << "description" << "uid"
                                                  << QStringList{"description: soon"} << QStringList{""};
    }
    void fillsMappedFields()
    {
        QFETCH(int, key);
        QFETCH(QString, attributeName);
        QFETCH(QString, attrNameForUserAuth);
        QFETCH(QStringList, entryLines);
        QFETCH(QStringList, field);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"), entryLines)}));
        DirectorySyncSettings settings = f.settings();
        settings.mapping = {{UserPropertyKey::Value(key), attributeName}};
        settings.attrNameForUserAuth = attrNameForUserAuth;
        QVERIFY(f.configure(settings));
        const User alice = f.user(QStringLiteral("alice"));
        QVERIFY(!alice.isNull());
        QCOMPARE(profileField(alice.properties(), UserPropertyKey::Value(key)), field);
    }

    // Names differing only in letter case are one user: the first entry
    // wins, the other is reported.
    void namesDifferingInLetterCase()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        const QByteArray staff = "dn: ou=staff,dc=corvan,dc=test\nobjectClass: organizationalUnit\nou: staff\n\n";
        const QByteArray secondAlice = "dn: uid=alice,ou=staff,dc=corvan,dc=test\nobjectClass: inetOrgPerson\n"
                                       "uid: alice\nsn: alice\ncn: alice\ngivenName: Second\n\n";
        QVERIFY(f.addEntries({personEntry(QStringLiteral("Alice"), {QStringLiteral("givenName: First")}), staff,
                              secondAlice}));
        DirectorySyncSettings settings = f.settings();
        settings.baseDn = TestDirectoryServer::suffix();
        LogCapture log;
        QVERIFY(f.configure(settings));
        QCOMPARE(f.user(QStringLiteral("alice")).properties().firstName(), QStringLiteral("First"));
        QVERIFY(f.user(QStringLiteral("Alice")).isNull());
        QCOMPARE(log.lines().filter(QStringLiteral("Creating User")).size(), 1);
        QCOMPARE(log.lines().filter(QStringLiteral("warning")),
                 QStringList{QStringLiteral(
                     "warning Found duplicate userName records when synchronizing Directory Users, probably you have "
                     "two or more Directory Users with different letters case, Corvan lower-cases all User names, "
                     "duplicate userName : alice")});
    }

    // An entry finds its account in any letter case, as directory login
    // does: a directory account is updated under its own spelling and not
    // suspended, no second account is made, and a local account of the name
    // in another case is left alone.
    void matchesAccountsInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("isFromDirectory");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QStringList>("warnings");
        const QStringList none;
        QTest::newRow("directory account in mixed case") << "Dora" << true << "dora" << "Dora" << none;
        QTest::newRow("directory account in upper case") << "DORA" << true << "Dora" << "Dora" << none;
        QTest::newRow("local account in another case")
            << "Dora" << false << "dora" << QString()
            << QStringList{"warning Can't synchronize User from Directory Server because a local User of that name "
                           "exists, userName: Dora"};
    }
    void matchesAccountsInAnyLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(bool, isFromDirectory);
        QFETCH(QString, uid);
        QFETCH(QString, firstName);
        QFETCH(QStringList, warnings);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        UserProperties properties;
        properties.setUserFromDirectoryServer(isFromDirectory);
        const User account(3, stored, User::calculatePasswordHash(stored), UserStatus::Active, false, properties, 1000,
                           1000);
        f.engine()->userEngine()->createUser(account);
        QVERIFY(f.addEntries({personEntry(uid, {QStringLiteral("givenName: Dora")})}));
        LogCapture log;
        QVERIFY(f.configure(f.settings()));

        const User synchronised = f.user(stored);
        QCOMPARE(synchronised.userId(), account.userId());
        QCOMPARE(synchronised.status(), UserStatus::Active);
        QCOMPARE(synchronised.passwordHash(), account.passwordHash());
        QCOMPARE(synchronised.properties().firstName(), firstName);
        const QList<User> all = f.engine()->userEngine()->allUsers().users();
        QCOMPARE(std::count_if(all.cbegin(), all.cend(),
                               [](const User &user) {
                                   return user.userName().compare(QStringLiteral("dora"), Qt::CaseInsensitive) == 0;
                               }),
                 1);
        QVERIFY(log.lines().filter(QStringLiteral("Creating User")).isEmpty());
        QVERIFY(log.lines().filter(QStringLiteral("Suspending User")).isEmpty());
        QCOMPARE(log.lines().filter(QStringLiteral("warning")), warnings);
    }

    // An account made on this server is never taken over by an entry of
    // its name, nor suspended for missing from the directory.
    void leavesLocalUsersAlone()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        UserProperties localProperties;
        localProperties.setEmailAddress(QStringLiteral("dave@local.test"));
        const User dave(3, QStringLiteral("dave"), User::calculatePasswordHash(QStringLiteral("local")),
                        UserStatus::Active, true, localProperties, 1000, 1000);
        f.engine()->userEngine()->createUser(dave);
        f.engine()->userEngine()->createUser(User(4, QStringLiteral("erin"), dave.passwordHash(), UserStatus::Active,
                                                  false, UserProperties(), 1000, 1000));
        QVERIFY(f.addEntries({personEntry(QStringLiteral("dave"), {QStringLiteral("mail: dave@directory.test")})}));
        LogCapture log;
        QVERIFY(f.configure(f.settings()));
        const User stored = f.user(QStringLiteral("dave"));
        QCOMPARE(stored.properties(), localProperties);
        QCOMPARE(stored.passwordHash(), dave.passwordHash());
        QCOMPARE(stored.lastModifiedUtcMillis(), 1000);
        QCOMPARE(f.user(QStringLiteral("erin")).status(), UserStatus::Active);
        QCOMPARE(log.lines().filter(QStringLiteral("warning")),
                 QStringList{QStringLiteral("warning Can't synchronize User from Directory Server because a local "
                                            "User of that name exists, userName: dave")});
    }

    // A user gone from the directory is suspended on every run, and a
    // return to the directory does not activate him again.
    void suspendsUsersGoneFromTheDirectory()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice")), personEntry(QStringLiteral("carol"))}));
        QVERIFY(f.configure(f.settings()));
        QCOMPARE(f.user(QStringLiteral("carol")).status(), UserStatus::Active);

        QVERIFY(f.directory.modify("dn: " + TestDirectoryServer::userDn(QStringLiteral("carol")).toUtf8()
                                   + "\nchangetype: delete\n\n"));
        LogCapture log;
        QVERIFY(f.runOnce());
        QVERIFY(f.runOnce());
        const QString suspending =
            QStringLiteral("info Suspending User due to not being in Directory Server, userName: carol");
        QCOMPARE(log.lines().filter(QStringLiteral("Suspending")), (QStringList{suspending, suspending}));
        QCOMPARE(f.user(QStringLiteral("carol")).status(), UserStatus::Suspended);
        QCOMPARE(f.user(QStringLiteral("alice")).status(), UserStatus::Active);

        QVERIFY(f.addEntries({personEntry(QStringLiteral("carol"), {QStringLiteral("givenName: Caroline")})}));
        QVERIFY(f.runOnce());
        const User carol = f.user(QStringLiteral("carol"));
        QCOMPARE(carol.status(), UserStatus::Suspended);
        QCOMPARE(carol.properties().firstName(), QStringLiteral("Caroline"));
    }

    // The directory may answer the user-name attribute under another of its
    // names (an alias, an OID) than the one searched for: its entries do not
    // tell whose they are, and nobody is taken for gone. A login still finds
    // the entry by its filter and made alice.
    void entriesWithoutTheirNameSuspendNobody_data()
    {
        QTest::addColumn<QString>("attrNameForUserAuth");
        QTest::addColumn<bool>("isZedSuspended");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("the name the directory answers") << "uid" << true << QStringList();
        const QString warning = QStringLiteral("warning Directory Server sent 2 entries without a value of %1 under "
                                               "that name, no User is suspended");
        QTest::newRow("another of its names")
            << "userid" << false << QStringList{warning.arg(QStringLiteral("userid"))};
        QTest::newRow("its OID") << "0.9.2342.19200300.100.1.1" << false
                                 << QStringList{warning.arg(QStringLiteral("0.9.2342.19200300.100.1.1"))};
    }
    void entriesWithoutTheirNameSuspendNobody()
    {
        QFETCH(QString, attrNameForUserAuth);
        QFETCH(bool, isZedSuspended);
        QFETCH(QStringList, warnings);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice")), personEntry(QStringLiteral("bob"))}));
        f.addDirectoryUser(7, QStringLiteral("alice"));
        f.addDirectoryUser(8, QStringLiteral("zed"));
        DirectorySyncSettings settings = f.settings();
        settings.attrNameForUserAuth = attrNameForUserAuth;
        LogCapture log;
        QVERIFY(f.configure(settings));
        QCOMPARE(f.user(QStringLiteral("alice")).status(), UserStatus::Active);
        QCOMPARE(f.user(QStringLiteral("zed")).status(), isZedSuspended ? UserStatus::Suspended : UserStatus::Active);
        QCOMPARE(log.lines().filter(QStringLiteral("Suspending")).size(), isZedSuspended ? 1 : 0);
        QCOMPARE(log.lines().filter(QStringLiteral("warning")), warnings);
    }

    // A user marked for deletion is deleted a second later whether the
    // directory still holds him or not: a run within that second neither
    // suspends him nor clears the mark.
    void markedUserIsStillDeleted_data()
    {
        QTest::addColumn<bool>("isInDirectory");
        QTest::newRow("gone from the directory") << false;
        QTest::newRow("still in the directory") << true;
    }
    void markedUserIsStillDeleted()
    {
        QFETCH(bool, isInDirectory);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"))}));
        QVERIFY(f.configure(f.settings()));
        f.addDirectoryUser(7, QStringLiteral("carol"));
        if (isInDirectory)
            QVERIFY(f.addEntries({personEntry(QStringLiteral("carol"), {QStringLiteral("givenName: Caroline")})}));
        const User carol = f.user(QStringLiteral("carol"));
        f.engine()->userEngine()->updateUser(User(carol.userId(), carol.userName(), carol.passwordHash(),
                                                  UserStatus::DeletionInProgress, carol.isAdmin(),
                                                  carol.properties(), carol.createdUtcMillis(),
                                                  carol.lastModifiedUtcMillis()));
        LogCapture log;
        QVERIFY(f.runOnce());
        QCOMPARE(log.lines().filter(QStringLiteral("Suspending")), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(f.user(QStringLiteral("carol")).isNull(), 10000);
        QCOMPARE(f.user(QStringLiteral("alice")).status(), UserStatus::Active);
    }

    // An entry may hold several user names; a directory login finds it by
    // any of them and makes the account under the one typed. Such an
    // account is in the directory for as long as an entry holds its name.
    void accountOfAnyNameOfAnEntryStays_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("uids");
        QTest::addColumn<bool>("isSuspended");
        QTest::newRow("first name") << "jsmith" << QStringList{"jsmith", "john.smith"} << false;
        QTest::newRow("second name") << "john.smith" << QStringList{"jsmith", "john.smith"} << false;
        QTest::newRow("second name in another case") << "john.smith" << QStringList{"jsmith", "John.Smith"} << false;
        QTest::newRow("second name with blanks around") << "john.smith" << QStringList{"jsmith", " john.smith  "} << false;
        QTest::newRow("a name no entry holds") << "johnny" << QStringList{"jsmith", "john.smith"} << true;
    }
    void accountOfAnyNameOfAnEntryStays()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, uids);
        QFETCH(bool, isSuspended);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        f.addDirectoryUser(3, account);
        QStringList lines;
        for (const QString &uid : uids.mid(1))
            lines.append(QStringLiteral("uid:: ") + QString::fromLatin1(uid.toUtf8().toBase64()));
        QVERIFY(f.addEntries({personEntry(uids.first(), lines)}));
        LogCapture log;
        QVERIFY(f.configure(f.settings()));
        QVERIFY(f.runOnce());
        QCOMPARE(f.user(account).status(), isSuspended ? UserStatus::Suspended : UserStatus::Active);
        QCOMPARE(log.lines().filter(QStringLiteral("Suspending User")).size(), isSuspended ? 2 : 0);
        QCOMPARE(f.user(uids.first()).status(), UserStatus::Active);
    }

    // A user whom a directory login makes while a run is under way, while
    // its search is answered or while its entries are applied, is not
    // suspended by that run: the search, sent before, cannot hold him. The
    // users it found gone are suspended all the same. The system time set
    // back meanwhile, which stamps him as made before the search, changes
    // nothing.
    void userMadeByALoginDuringARunStays_data()
    {
        QTest::addColumn<bool>("isWhileApplied");
        QTest::addColumn<qint64>("clockStep");
        QTest::addColumn<bool>("isUnannounced");
        QTest::addColumn<QStringList>("suspended");
        const qint64 hour = 3600000;
        const QStringList gone{QStringLiteral("yves"), QStringLiteral("zed")};
        QTest::newRow("while searched") << false << qint64(0) << false << gone;
        QTest::newRow("while applied") << true << qint64(0) << false << gone;
        QTest::newRow("while searched, system time set back an hour") << false << -hour << false << gone;
        QTest::newRow("while applied, system time set back an hour") << true << -hour << false << gone;
        // As an import makes users: whoever the run misses may be new.
        QTest::newRow("while searched, unannounced") << false << qint64(0) << true << QStringList();
        QTest::newRow("while applied, unannounced") << true << qint64(0) << true << QStringList();
    }
    void userMadeByALoginDuringARunStays()
    {
        QFETCH(bool, isWhileApplied);
        QFETCH(qint64, clockStep);
        QFETCH(bool, isUnannounced);
        QFETCH(QStringList, suspended);
        DirectorySyncFixture f;
        QVERIFY(DirectorySliceCase::prepare(f, 1));
        bool isLoggedIn = false;
        // What a directory login does with the entry it found and bound as.
        const auto logIn = [&f, &isLoggedIn, clockStep, isUnannounced] {
            if (std::exchange(isLoggedIn, true))
                return;
            const QList<LdapAttribute> entry{LdapAttribute(QStringLiteral("uid"), {QByteArray("newbie")})};
            const bool wereMuted = f.engine()->muteEngineEvents(isUnannounced);
            DirectoryServerUserSynchronizerUtil(f.engine(), QStringLiteral("newbie"),
                                                User::calculatePasswordHash(QStringLiteral("newbie")), entry)
                .sync();
            f.engine()->muteEngineEvents(wereMuted);
            if (clockStep == 0)
                return;
            // His stamps as the stepped system time gives them.
            const User made = f.user(QStringLiteral("newbie"));
            f.engine()->userEngine()->updateUser(User(made.userId(), made.userName(), made.passwordHash(),
                                                      made.status(), made.isAdmin(), made.properties(),
                                                      made.createdUtcMillis() + clockStep,
                                                      made.lastModifiedUtcMillis() + clockStep));
        };
        QObject context;
        if (isWhileApplied) {
            QObject::connect(f.engine(), &Engine::engineEvent, &context, [&context, &logIn](const EngineEvent &event) {
                if (event.type() == EngineEventType::UserCreated)
                    QMetaObject::invokeMethod(&context, logIn, Qt::QueuedConnection);
            });
        }
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(f.settings().toOptions());
        if (!isWhileApplied) {
            LdapClient *client = f.synchronizer->findChildren<DirectoryServerSession *>().constLast()->ldapClient();
            // After the synchroniser's own slot, which has sent the search.
            QObject::connect(client, &LdapClient::stateChanged, &context, [client, &logIn] {
                if (client->state() == LdapClient::Bound)
                    logIn();
            });
        }
        QVERIFY(f.waitForRunEnd());
        QVERIFY(isLoggedIn);
        QCOMPARE(f.user(QStringLiteral("newbie")).status(), UserStatus::Active);
        QCOMPARE(DirectorySliceCase::suspended(f), suspended);
    }

    // A search that the server ends with an error may have answered part of
    // the users, or none: nobody is created, changed or suspended.
    void searchEndedByAnErrorChangesNothing_data()
    {
        QTest::addColumn<int>("serverSizeLimit");
        QTest::addColumn<QString>("baseDn");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong base DN") << 0 << "ou=nobody,dc=corvan,dc=test" << "NoSuchObject (32)";
        QTest::newRow("size limit") << 2 << TestDirectoryServer::peopleDn() << "SizeLimitExceeded (4)";
    }
    void searchEndedByAnErrorChangesNothing()
    {
        QFETCH(int, serverSizeLimit);
        QFETCH(QString, baseDn);
        QFETCH(QString, code);
        DirectorySyncFixture f;
        f.directory.setSizeLimit(serverSizeLimit);
        QVERIFY(f.start());
        // The administrator has no limits: the run binds as an account
        // that has them.
        const QByteArray reader = "dn: cn=reader,dc=corvan,dc=test\nobjectClass: organizationalRole\n"
                                  "objectClass: simpleSecurityObject\ncn: reader\nuserPassword: reader\n\n";
        QVERIFY(f.addEntries({reader, personEntry(QStringLiteral("alice")), personEntry(QStringLiteral("bob")),
                              personEntry(QStringLiteral("carol"))}));
        f.addDirectoryUser(7, QStringLiteral("zed"));
        f.addDirectoryUser(8, QStringLiteral("bob"));
        DirectorySyncSettings settings = f.settings();
        settings.adminDn = QStringLiteral("cn=reader,dc=corvan,dc=test");
        settings.adminPassword = QStringLiteral("reader");
        settings.baseDn = baseDn;
        LogCapture log;
        QVERIFY(f.configure(settings));
        const QStringList lines = log.lines().filter(QStringLiteral("search ended by an error"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.constFirst().startsWith(QStringLiteral("warning ")), qPrintable(lines.constFirst()));
        QVERIFY2(lines.constFirst().contains(QStringLiteral("m_code=") + code), qPrintable(lines.constFirst()));
        QCOMPARE(f.engine()->userEngine()->allUsers().users().size(), 2);
        for (const QString &name : {QStringLiteral("zed"), QStringLiteral("bob")}) {
            QCOMPARE(f.user(name).status(), UserStatus::Active);
            QCOMPARE(f.user(name).lastModifiedUtcMillis(), 1000);
        }
    }

    // A directory that goes away in the middle of a run leaves the users as
    // they are; a run after its return goes on as before.
    void directoryStoppedDuringARun()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"))}));
        QVERIFY(f.configure(f.settings()));
        const User alice = f.user(QStringLiteral("alice"));
        QVERIFY(!alice.isNull());

        f.synchronizer->synchronize();
        LdapClient *client = f.synchronizer->findChildren<DirectoryServerSession *>().constLast()->ldapClient();
        // After the synchroniser's own slot, which has sent the search.
        bool wasStopped = false;
        QObject::connect(client, &LdapClient::stateChanged, client, [&f, client, &wasStopped] {
            if (client->state() == LdapClient::Bound) {
                f.directory.stop();
                wasStopped = true;
            }
        });
        LogCapture log;
        QVERIFY(f.waitForRunEnd());
        QVERIFY(wasStopped);
        QVERIFY(log.lines().filter(QStringLiteral("Suspending")).isEmpty());
        QCOMPARE(f.user(QStringLiteral("alice")).status(), UserStatus::Active);
        QCOMPARE(f.user(QStringLiteral("alice")).lastModifiedUtcMillis(), alice.lastModifiedUtcMillis());

        QVERIFY(f.directory.start());
        QVERIFY(f.addEntries({personEntry(QStringLiteral("bob"))}));
        QVERIFY(f.configure(f.settings()));
        QVERIFY(!f.user(QStringLiteral("bob")).isNull());
        QCOMPARE(f.user(QStringLiteral("alice")).status(), UserStatus::Active);
    }

    void silentDirectory_data()
    {
        QTest::addColumn<bool>("isBound");
        QTest::newRow("bind unanswered") << false;
        QTest::newRow("search unanswered") << true;
    }
    // A directory that takes the connection and then says nothing: the run
    // is given up with a warning once its answer time-out passes, long
    // before the next run, and changes nothing; a run after the directory
    // came back goes on as before.
    void silentDirectory()
    {
        QFETCH(bool, isBound);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        f.advanceClock(0);
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"))}));
        f.addDirectoryUser(7, QStringLiteral("zed"));
        DirectorySyncSettings settings = f.settings();
        settings.userSyncIntervalInMillis = 3600000;
        if (!isBound)
            f.directory.pause();
        LogCapture log;
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        QPointer<DirectoryServerSession> session = f.synchronizer->findChild<DirectoryServerSession *>();
        QVERIFY(session);
        LdapClient *client = session->ldapClient();
        // After the synchroniser's own slot, which has sent the search.
        QObject::connect(client, &LdapClient::stateChanged, client, [&f, client] {
            if (client->state() == LdapClient::Bound)
                f.directory.pause();
        });
        const LdapClient::State awaited = isBound ? LdapClient::Bound : LdapClient::Connected;
        QVERIFY(QTest::qWaitFor([&] { return session && client->state() == awaited; }, 20000));
        QTest::qWait(200);
        f.advanceClock(DirectoryServerSynchronizer::AnswerTimeoutInMillis - 1000);
        QTest::qWait(200);
        QVERIFY(session);
        f.advanceClock(1000);
        QVERIFY(f.waitForRunEnd());
        QCOMPARE(log.lines().filter(QStringLiteral("gave no answer")),
                 QStringList{QStringLiteral("warning Directory Server gave no answer within 300 s, the synchronization "
                                            "run is given up, no User is changed")});
        QVERIFY(f.user(QStringLiteral("alice")).isNull());
        QCOMPARE(f.user(QStringLiteral("zed")).status(), UserStatus::Active);

        f.directory.resume();
        QVERIFY(f.runOnce());
        QVERIFY(!f.user(QStringLiteral("alice")).isNull());
        QCOMPARE(f.user(QStringLiteral("zed")).status(), UserStatus::Suspended);
    }

    // With an interval shorter than the answer time-out, the next run gives
    // the silent one up, with the same warning, and goes on once the
    // directory answers again.
    void silentDirectoryUntilTheNextRun()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        f.advanceClock(0);
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"))}));
        DirectorySyncSettings settings = f.settings();
        settings.userSyncIntervalInMillis = 60000;
        f.directory.pause();
        LogCapture log;
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        QPointer<DirectoryServerSession> silent = f.synchronizer->findChild<DirectoryServerSession *>();
        QVERIFY(silent);
        QVERIFY(QTest::qWaitFor([&] { return silent && silent->ldapClient()->state() == LdapClient::Connected; },
                                20000));
        f.advanceClock(settings.userSyncIntervalInMillis);
        QVERIFY(QTest::qWaitFor([&] { return !silent; }, 20000));
        QCOMPARE(log.lines().filter(QStringLiteral("gave no answer")),
                 QStringList{QStringLiteral("warning Directory Server gave no answer within 60 s, the synchronization "
                                            "run is given up, no User is changed")});
        QVERIFY(f.user(QStringLiteral("alice")).isNull());

        f.directory.resume();
        QVERIFY(f.waitForRunEnd());
        QVERIFY(!f.user(QStringLiteral("alice")).isNull());
    }

    // A run of more entries than a slice holds ends as a run in one slice
    // does, and work queued meanwhile runs before it ends.
    void appliesInSlices_data()
    {
        QTest::addColumn<int>("sliceSize");
        QTest::addColumn<bool>("isCut");
        QTest::newRow("one entry a slice") << 1 << true;
        QTest::newRow("two entries a slice") << 2 << true;
        // Possibly cut all the same, by the time a slice takes.
        QTest::newRow("all in one slice") << int(DirectoryServerSyncRun::DefaultSliceSize) << false;
    }
    void appliesInSlices()
    {
        QFETCH(int, sliceSize);
        QFETCH(bool, isCut);
        DirectorySyncFixture f;
        QVERIFY(DirectorySliceCase::prepare(f, sliceSize));
        int created = 0;
        int createdWhenQueuedCallRan = -1;
        QStringList suspendedWhenQueuedCallRan;
        QObject context;
        QObject::connect(f.engine(), &Engine::engineEvent, &context, [&](const EngineEvent &event) {
            if (event.type() != EngineEventType::UserCreated || created++ > 0)
                return;
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    createdWhenQueuedCallRan = created;
                    suspendedWhenQueuedCallRan = DirectorySliceCase::suspended(f);
                },
                Qt::QueuedConnection);
        });
        LogCapture log;
        QVERIFY(f.configure(f.settings()));
        QCOMPARE(DirectorySliceCase::applied(f), DirectorySliceCase::uids());
        QCOMPARE(created, 4);
        QCOMPARE(f.user(QStringLiteral("dora")).userId(), 105);
        QCOMPARE(DirectorySliceCase::suspended(f), (QStringList{QStringLiteral("yves"), QStringLiteral("zed")}));
        QCOMPARE(f.user(QStringLiteral("local")).lastModifiedUtcMillis(), 1000);
        QVERIFY(QTest::qWaitFor([&createdWhenQueuedCallRan] { return createdWhenQueuedCallRan >= 1; }, 20000));
        if (isCut) {
            QVERIFY(createdWhenQueuedCallRan < 4);
            QCOMPARE(suspendedWhenQueuedCallRan, QStringList());
        }
        QVERIFY(log.lines().filter(QStringLiteral("synchronization ended")).isEmpty());
    }

    // A run ended midway, by options that turn synchronisation off or by
    // options stored anew, keeps the users it applied and suspends nobody
    // before every entry was applied; it says where it ended. A run that
    // the new options start applies everything.
    void endedMidway_data()
    {
        QTest::addColumn<int>("endingEvent");
        QTest::addColumn<bool>("isStillEnabled");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QStringList>("suspended");
        QTest::addColumn<QString>("line");
        const QString whileApplying =
            QStringLiteral("warning Directory Server synchronization ended after 1 of 5 Users, no User is suspended");
        QTest::newRow("turned off while applying") << int(EngineEventType::UserCreated) << false
                                                   << QStringList{"alice"} << QStringList() << whileApplying;
        QTest::newRow("turned off while suspending")
            << int(EngineEventType::UserUpdated) << false << DirectorySliceCase::uids() << QStringList{"yves"}
            << QStringLiteral("warning Directory Server synchronization ended while suspending the Users not in "
                              "Directory Server, after 7 of 8 Users checked");
        QTest::newRow("stored anew while applying") << int(EngineEventType::UserCreated) << true
                                                    << DirectorySliceCase::uids() << QStringList{"yves", "zed"}
                                                    << whileApplying;
    }
    void endedMidway()
    {
        QFETCH(int, endingEvent);
        QFETCH(bool, isStillEnabled);
        QFETCH(QStringList, applied);
        QFETCH(QStringList, suspended);
        QFETCH(QString, line);
        DirectorySyncFixture f;
        QVERIFY(DirectorySliceCase::prepare(f, 1));
        DirectorySyncSettings settings = f.settings();
        bool isEnded = false;
        QObject context;
        QObject::connect(f.engine(), &Engine::engineEvent, &context, [&](const EngineEvent &event) {
            if (isEnded || int(event.type().value()) != endingEvent)
                return;
            // The users dora's update and the earlier slices wrote are no
            // reason: the first suspension is.
            if (event.type() == EngineEventType::UserUpdated
                && static_cast<const UserUpdatedEngineEvent &>(event).user().status() != UserStatus::Suspended)
                return;
            isEnded = true;
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    settings.isUserSyncEnabled = isStillEnabled;
                    // Other options than the stored ones, or nothing is stored.
                    settings.userSyncIntervalInMillis += 1000;
                    f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
                },
                Qt::QueuedConnection);
        });
        LogCapture log;
        QVERIFY(f.configure(settings));
        QVERIFY(isEnded);
        QVERIFY(f.waitForRunEnd());
        QCOMPARE(log.lines().filter(QStringLiteral("synchronization ended")), QStringList{line});
        QCOMPARE(DirectorySliceCase::applied(f), applied);
        QCOMPARE(DirectorySliceCase::suspended(f), suspended);
        QCOMPARE(f.user(QStringLiteral("local")).lastModifiedUtcMillis(), 1000);
    }

    // An interval that elapses while a run applies its entries does not end
    // that run: the next one starts after it.
    void intervalElapsedDuringARun()
    {
        DirectorySyncFixture f;
        QVERIFY(DirectorySliceCase::prepare(f, 1));
        f.advanceClock(0);
        DirectorySyncSettings settings = f.settings();
        settings.userSyncIntervalInMillis = 45000;
        bool hasElapsed = false;
        QObject context;
        QObject::connect(f.engine(), &Engine::engineEvent, &context, [&](const EngineEvent &event) {
            if (hasElapsed || event.type() != EngineEventType::UserCreated)
                return;
            hasElapsed = true;
            // A slice as slow as the interval: the timer fires inside it.
            f.advanceClock(45000);
            QTest::qWait(200);
        });
        LogCapture log;
        const auto runs = [&log] { return log.lines().filter(QStringLiteral("binding success")).size(); };
        QVERIFY(f.configure(settings));
        QVERIFY(hasElapsed);
        QVERIFY(QTest::qWaitFor([&runs] { return runs() == 2; }, 20000));
        QVERIFY(f.waitForRunEnd());
        QVERIFY(log.lines().filter(QStringLiteral("synchronization ended")).isEmpty());
        QCOMPARE(DirectorySliceCase::applied(f), DirectorySliceCase::uids());
        QCOMPARE(DirectorySliceCase::suspended(f), (QStringList{QStringLiteral("yves"), QStringLiteral("zed")}));
    }

    // A DN, which may come from the directory's answer, shows in the log
    // by its start and its length.
    void longDnsAreShortenedInTheLog()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        DirectorySyncSettings settings = f.settings();
        settings.isUserSyncEnabled = false;
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        const QString dn = QStringLiteral("cn=") + QString(100000, QLatin1Char('x')) + QStringLiteral(",dc=corvan");
        const QString shown = dn.left(256) + QStringLiteral("...(%1 units)").arg(dn.size());
        LogCapture log;
        DirectoryServerSession session(f.engine(), dn, QStringLiteral("secret"), nullptr);
        QVERIFY(QTest::qWaitFor([&session] { return session.ldapClient()->state() == LdapClient::BindFailed; },
                                20000));
        QCOMPARE(directorySyncLines(log),
                 (QStringList{QStringLiteral("debug Directory Server binding, DN: ") + shown,
                              QStringLiteral("warning Directory Server binding failure, DN: ") + shown}));
    }

    // A run starts the configured interval after the previous one started,
    // but never sooner than 30 s.
    void runsAtTheInterval_data()
    {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("expectedInterval");
        QTest::newRow("10 s") << qint64(10000) << qint64(30000);
        QTest::newRow("45 s") << qint64(45000) << qint64(45000);
    }
    void runsAtTheInterval()
    {
        QFETCH(qint64, interval);
        QFETCH(qint64, expectedInterval);
        DirectorySyncFixture f;
        QVERIFY(f.start());
        f.advanceClock(0);
        DirectorySyncSettings settings = f.settings();
        settings.userSyncIntervalInMillis = interval;
        LogCapture log;
        const auto runs = [&log] { return log.lines().filter(QStringLiteral("binding success")).size(); };
        QVERIFY(f.configure(settings));
        QCOMPARE(runs(), 1);
        f.advanceClock(expectedInterval - 1000);
        QTest::qWait(200);
        QCOMPARE(runs(), 1);
        f.advanceClock(1000);
        QVERIFY(QTest::qWaitFor([&runs] { return runs() == 2; }, 20000));
        QVERIFY(f.waitForRunEnd());
    }

    // Options without synchronisation end the run in progress, before it
    // changed anything, and no further run follows.
    void disablingStopsTheRuns()
    {
        DirectorySyncFixture f;
        QVERIFY(f.start());
        f.advanceClock(0);
        QVERIFY(f.addEntries({personEntry(QStringLiteral("alice"))}));
        DirectorySyncSettings settings = f.settings();
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        QPointer<DirectoryServerSession> session = f.synchronizer->findChild<DirectoryServerSession *>();
        QVERIFY(session);
        settings.isUserSyncEnabled = false;
        LogCapture log;
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        QVERIFY(QTest::qWaitFor([&session] { return session.isNull(); }, 20000));
        f.advanceClock(120000);
        QTest::qWait(200);
        QVERIFY(f.synchronizer->findChildren<DirectoryServerSession *>().isEmpty());
        QVERIFY(f.user(QStringLiteral("alice")).isNull());
        QCOMPARE(directorySyncLines(log), QStringList());
    }

    // The server keeps its users in step with the directory from its start.
    void theServerSynchronisesItsUsers()
    {
        TestDirectoryServer directory;
        QVERIFY2(directory.start(), qPrintable(directory.errorString()));
        QVERIFY(directory.add(personEntry(QStringLiteral("alice"), {QStringLiteral("givenName: Alice")})));
        ServerFixture f;
        DirectorySyncSettings settings;
        settings.port = directory.ldapPort();
        settings.adminPassword = directory.adminPassword();
        f.engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        QVERIFY(QTest::qWaitFor(
            [&f] { return !f.engine()->userEngine()->findUserByUserName(QStringLiteral("alice")).isNull(); }, 20000));
        QCOMPARE(f.server->findChildren<DirectoryServerSynchronizer *>().size(), 1);
    }
};

CORVAN_TEST_APPLICATION_MAIN(DirectoryServerSynchronizerTest)
#include "DirectoryServerSynchronizerTest.moc"
