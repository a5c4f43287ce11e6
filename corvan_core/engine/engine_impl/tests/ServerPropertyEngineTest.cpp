/*
 * Checks how the server property engine stores settings of different kinds, one row per type, and
 * what its getters answer. The tables hold functions that write through the engine and functions
 * that check what it reads back, while spetStoredTypes() looks at the rows directly, which tells a
 * value that was stored from one a getter made up. Getters fall back to defaults without writing,
 * except for the server id, which is created on its first read. Writes raise a change event when
 * the stored row changes, and the last two tests look beneath the getters at the row and at the
 * cached permission records.
 */
#include "EngineFixture.h"
#include "LogCapture.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyDao.h"
#include "ServerPropertyEngine.h"

#include <QTest>

using PropertyCall = std::function<void(ServerPropertyEngine *)>;
using PropertyCheck = std::function<bool(ServerPropertyEngine *)>;
Q_DECLARE_METATYPE(PropertyCall)
Q_DECLARE_METATYPE(PropertyCheck)

namespace {

constexpr PermissionState spetGranted = PermissionState::Granted;
constexpr PermissionState spetDenied = PermissionState::Denied;
constexpr PermissionState spetInherited = PermissionState::Inherited;

// "changed SmtpServerOptions from null" or "... from SmtpServerOptions".
QString spetDescribe(const EngineEvent &event)
{
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return event.toString();
    const auto &changed = static_cast<const ServerPropertyChangedEngineEvent &>(event);
    // The old property is null when the type had no row yet, which is how the tests tell a first
    // write from a replacement.
    return QStringLiteral("changed %1 from %2")
        .arg(changed.serverProperty().type().name(),
             changed.oldServerProperty().isNull() ? QStringLiteral("null")
                                                  : changed.oldServerProperty().type().name());
}

// The names of the types that have a row.
QStringList spetStoredTypes(Storage *storage)
{
    QStringList result;
    // The names come in the order of the type numbers, and expected lists have to follow it. The
    // numbers 1 to 12 without 5 are covered; a row of a type outside them would go unnoticed until
    // the loop is extended.
    for (int type = 1; type <= 12; ++type) {
        if (type == 5)
            continue;
        const ServerPropertyType propertyType = ServerPropertyType::fromInt(type);
        if (!storage->serverPropertyDao()->selectServerPropertyByType(propertyType).isNull())
            result.append(propertyType.name());
    }
    return result;
}

// One permission is chosen by the caller, the second is denied and the other five are granted. The
// fixed denial keeps the record different from allGranted(), so a getter that fell back to the
// default would be noticed.
GlobalPermissions spetGlobal(PermissionState first)
{
    return GlobalPermissions(first, spetDenied, spetGranted, spetGranted, spetGranted, spetGranted, spetGranted);
}

// Records made here differ by host alone, and port 465 sets them apart from the defaults, which
// use 587.
SmtpServerOptions spetSmtp(const char *host)
{
    return SmtpServerOptions(QString::fromLatin1(host), 465, QStringLiteral("mailer"), QStringLiteral("secret"),
                             QStringLiteral("server@example.org"), QStringLiteral("Server"), true, false);
}

// Records compare by their blobs; only some of them have operator==.
template<typename Record>
bool spetSame(const Record &a, const Record &b)
{
    return a.toByteArray() == b.toByteArray();
}

} // namespace

class ServerPropertyEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // On an empty database every getter gives its kind's default and
    // nothing is written.
    void defaults_data()
    {
        // The server id has no row in this table, because reading it from an empty database stores
        // a new one.
        QTest::addColumn<PropertyCheck>("isDefault");

        QTest::newRow("global permissions") << PropertyCheck(
            [](auto *e) { return e->basicGlobalPermissions() == GlobalPermissions::allGranted(); });
        QTest::newRow("public room permissions") << PropertyCheck(
            [](auto *e) { return spetSame(e->basicPublicRoomPermissions(), RoomPermissions::allGranted()); });
        QTest::newRow("private room permissions") << PropertyCheck(
            [](auto *e) { return spetSame(e->basicPrivateRoomPermissions(), RoomPermissions::allGranted()); });
        QTest::newRow("web api tokens") << PropertyCheck([](auto *e) { return spetSame(e->webApiAccessTokens(), WebApiAccessTokens()); });
        QTest::newRow("tls") << PropertyCheck(
            [](auto *e) { return spetSame(e->serverSslOptions(), ServerSslOptions::defaultOptions()); });
        // Equal blobs would also result if the getter and defaultOptions() both gave a null
        // record, so the null test is made separately.
        QTest::newRow("push") << PropertyCheck([](auto *e) {
            return spetSame(e->serverPushNotificationOptions(), ServerPushNotificationOptions::defaultOptions())
                   && !e->serverPushNotificationOptions().isNull();
        });
        QTest::newRow("directory") << PropertyCheck(
            [](auto *e) { return spetSame(e->directoryServerOptions(), DirectoryServerOptions::defaultOptions()); });
        // The port is spelled out so that a change of the default itself fails here; comparing
        // with defaultOptions() alone would follow the change.
        QTest::newRow("smtp") << PropertyCheck([](auto *e) {
            return spetSame(e->smtpServerOptions(), SmtpServerOptions::defaultOptions())
                   && e->smtpServerOptions().smtpServerPort() == 587;
        });
        QTest::newRow("self-registration") << PropertyCheck([](auto *e) {
            return spetSame(e->userSelfRegistrationOptions(), UserSelfRegistrationOptions::defaultOptions())
                   && !e->userSelfRegistrationOptions().isNull();
        });
        // This kind has no default record: a null value says that nothing was set.
        QTest::newRow("self-signed certificate") << PropertyCheck(
            [](auto *e) { return e->selfSignedSslCertificateOptions().isNull(); });
    }

    void defaults()
    {
        QFETCH(PropertyCheck, isDefault);

        EngineFixture fixture;
        EventLog eventLog(fixture.engine.get(), spetDescribe);
        LogCapture capture;
        QVERIFY(isDefault(fixture.engine->serverPropertyEngine()));
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(eventLog.events(), QStringList());
        QCOMPARE(spetStoredTypes(fixture.storage), QStringList());
    }

    void writes_data()
    {
        QTest::addColumn<PropertyCall>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("storedTypes");
        QTest::addColumn<PropertyCheck>("readsBack");

        // A write is compared with the stored row, not with what the getter would answer. The
        // first call finds no row, so even the default is written and announced; the second finds
        // an equal row and raises no event.
        QTest::newRow("the default value is written the first time") << PropertyCall([](auto *e) {
            e->setSmtpServerOptions(SmtpServerOptions::defaultOptions());
            e->setSmtpServerOptions(SmtpServerOptions::defaultOptions());
        }) << QStringList{"changed SmtpServerOptions from null"}
            << QStringList{"SmtpServerOptions"}
            << PropertyCheck([](auto *e) { return spetSame(e->smtpServerOptions(), SmtpServerOptions::defaultOptions()); });
        // Three writes give two events: a is the first row, b replaces it, and the second b equals
        // what is stored.
        QTest::newRow("a changed value replaces the row") << PropertyCall([](auto *e) {
            e->setSmtpServerOptions(spetSmtp("a.example.org"));
            e->setSmtpServerOptions(spetSmtp("b.example.org"));
            e->setSmtpServerOptions(spetSmtp("b.example.org"));
        }) << QStringList{"changed SmtpServerOptions from null", "changed SmtpServerOptions from SmtpServerOptions"}
            << QStringList{"SmtpServerOptions"}
            << PropertyCheck([](auto *e) { return spetSame(e->smtpServerOptions(), spetSmtp("b.example.org")); });
        // The first permission goes in as Inherited and is read as Granted, while the Denied in
        // second place comes back unchanged.
        QTest::newRow("inherited is stored but read as granted")
            << PropertyCall([](auto *e) { e->setBasicGlobalPermissions(spetGlobal(spetInherited)); })
            << QStringList{"changed BasicGlobalPermissions from null"} << QStringList{"BasicGlobalPermissions"}
            << PropertyCheck([](auto *e) { return e->basicGlobalPermissions() == spetGlobal(spetGranted); });
        // The private room permissions have no row here and must still read as granted, although
        // the public ones, a record of the same class, were denied.
        QTest::newRow("kinds keep to their own rows") << PropertyCall([](auto *e) {
            e->setBasicPublicRoomPermissions(RoomPermissions::allDenied());
            e->setUserSelfRegistrationOptions(UserSelfRegistrationOptions::defaultOptions());
        }) << QStringList{"changed BasicPublicRoomPermissions from null", "changed UserSelfRegistrationOptions from null"}
            << QStringList{"BasicPublicRoomPermissions", "UserSelfRegistrationOptions"} << PropertyCheck([](auto *e) {
                   return spetSame(e->basicPublicRoomPermissions(), RoomPermissions::allDenied())
                          && spetSame(e->basicPrivateRoomPermissions(), RoomPermissions::allGranted());
               });
        // The call returns nothing, so a failed check is made visible by storing "mismatch": it
        // adds a second event, and its 8 bytes fail the size test that follows.
        QTest::newRow("the server id is made once") << PropertyCall([](auto *e) {
            const QByteArray first = e->serverId();
            if (first.size() != 16 || e->serverId() != first)
                e->setServerId("mismatch");
        }) << QStringList{"changed ServerId from null"}
            << QStringList{"ServerId"} << PropertyCheck([](auto *e) { return e->serverId().size() == 16; });
        // Storing an empty id does create a row, hence the first event. The read then finds it
        // empty, makes 16 bytes and replaces the row, which gives the second event.
        QTest::newRow("an empty stored server id is made anew") << PropertyCall([](auto *e) {
            e->setServerId(QByteArray());
            if (e->serverId().size() != 16)
                e->setServerId("mismatch");
        }) << QStringList{"changed ServerId from null", "changed ServerId from ServerId"}
            << QStringList{"ServerId"} << PropertyCheck([](auto *e) { return e->serverId().size() == 16; });
        // The length is passed explicitly because the value starts with a zero byte, at which a
        // plain C string would end. Two bytes are accepted as they are: the usual 16 are not
        // enforced on an id that was set.
        QTest::newRow("a given server id is kept as it is")
            << PropertyCall([](auto *e) { e->setServerId(QByteArray("\x00\xff", 2)); })
            << QStringList{"changed ServerId from null"} << QStringList{"ServerId"}
            << PropertyCheck([](auto *e) { return e->serverId() == QByteArray("\x00\xff", 2); });
    }

    void writes()
    {
        QFETCH(PropertyCall, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, storedTypes);
        QFETCH(PropertyCheck, readsBack);

        EngineFixture fixture;
        EventLog eventLog(fixture.engine.get(), spetDescribe);
        {
            LogCapture capture;
            write(fixture.engine->serverPropertyEngine());
            QCOMPARE(capture.lines(), QStringList());
        }
        QCOMPARE(eventLog.events(), events);
        // Checked before readsBack is called, since reading the server id can itself write a row.
        QCOMPARE(spetStoredTypes(fixture.storage), storedTypes);
        QVERIFY(readsBack(fixture.engine->serverPropertyEngine()));
        // The same answer from a fresh engine on the same rows.
        fixture.engine->clearStorageCache();
        QVERIFY(readsBack(fixture.engine->serverPropertyEngine()));
    }

    // The row keeps Inherited; only the getter lays it over Granted.
    void inheritedIsStored()
    {
        EngineFixture fixture;
        fixture.engine->serverPropertyEngine()->setBasicGlobalPermissions(spetGlobal(spetInherited));
        // Reads through the DAO because the getter cannot show the difference: it would answer
        // Granted just the same if the setter had already replaced Inherited.
        const ServerProperty row =
            fixture.storage->serverPropertyDao()->selectServerPropertyByType(ServerPropertyType::BasicGlobalPermissions);
        QCOMPARE(GlobalPermissions::fromByteArrayOrDefault(row.data()), spetGlobal(spetInherited));
    }

    // The decoded permission records are kept between reads: they follow
    // the engine's own writes at once (a subscriber of the change reads the
    // new value) and a row written behind the engine's back after the cache
    // is cleared.
    void permissionRecordsFollowWrites()
    {
        EngineFixture fixture;
        ServerPropertyEngine *engine = fixture.engine->serverPropertyEngine();
        // This read comes first so that a record may already be kept when the write below happens;
        // a write that failed to refresh it would then be seen.
        QVERIFY(spetSame(engine->basicPrivateRoomPermissions(), RoomPermissions::allGranted()));

        QList<QByteArray> seenBySubscriber;
        // The subscriber reads from inside the change event, so the engine must have its new value
        // in place before it raises the event. Sender and receiver share a thread, so the function
        // runs during the setter call.
        connect(fixture.engine.get(), &Engine::engineEvent, engine,
                [&] { seenBySubscriber.append(engine->basicPrivateRoomPermissions().toByteArray()); });
        engine->setBasicPrivateRoomPermissions(RoomPermissions::allDenied());
        // Exactly one entry, the new value: one event for the write, and no old record seen.
        QCOMPARE(seenBySubscriber, QList<QByteArray>{RoomPermissions::allDenied().toByteArray()});
        QVERIFY(spetSame(engine->basicPrivateRoomPermissions(), RoomPermissions::allDenied()));
        QVERIFY(spetSame(engine->basicPublicRoomPermissions(), RoomPermissions::allGranted()));

        // Written through the DAO, the row changes without the engine taking part, so the record
        // it keeps is out of date until the cache is cleared.
        fixture.storage->serverPropertyDao()->insertOrReplaceServerProperty(
            ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions::allGranted()));
        fixture.storage->serverPropertyDao()->insertOrReplaceServerProperty(
            ServerProperty::fromBasicGlobalPermissions(spetGlobal(spetDenied)));
        fixture.engine->clearStorageCache();
        // Private permissions go from denied back to granted, so a leftover of the earlier write
        // would fail here. The global permissions are read for the first time in this test and
        // must come from the new row, not from the default.
        QVERIFY(spetSame(engine->basicPrivateRoomPermissions(), RoomPermissions::allGranted()));
        QCOMPARE(engine->basicGlobalPermissions(), spetGlobal(spetDenied));
    }
};

QTEST_GUILESS_MAIN(ServerPropertyEngineTest)
#include "ServerPropertyEngineTest.moc"
