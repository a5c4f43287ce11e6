/*
 * Runs writes against the property engine of a fresh fixture and counts the signals that a watcher
 * of the SSL options emits. Each data row carries its write as a function, so one test body serves
 * every row. The watcher and the spy have to exist before the write runs, since a signal emitted
 * earlier would not be counted.
 */
#include "PermissionsFixture.h"
#include "ServerPropertyWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using PropertyWrite = std::function<void(ServerPropertyEngine *)>;
// Lets a test data column hold the function and QFETCH read it back, both of which need a
// metatype.
Q_DECLARE_METATYPE(PropertyWrite)

class ServerPropertyWatcherTest : public QObject
{
    Q_OBJECT

private slots:
    // Each new stored value of the watched kind is one signal; a value equal
    // to the stored one, or another kind, is none.
    void announcements_data()
    {
        QTest::addColumn<PropertyWrite>("write");
        QTest::addColumn<int>("expected");

        // Differs from the default options, so that going back to the default below counts as a
        // second change.
        const ServerSslOptions changed(true, QStringLiteral("cert.pem"), QStringLiteral("key.pem"), QString());
        QTest::newRow("new value") << PropertyWrite([=](auto *e) { e->setServerSslOptions(changed); }) << 1;
        QTest::newRow("the stored value again") << PropertyWrite([=](auto *e) {
            e->setServerSslOptions(changed);
            e->setServerSslOptions(changed);
        }) << 1;
        QTest::newRow("two new values") << PropertyWrite([=](auto *e) {
            e->setServerSslOptions(changed);
            e->setServerSslOptions(ServerSslOptions::defaultOptions());
        }) << 2;
        // The serverId() getter counts as a write here: its first read stores a new id, a property
        // of yet another kind.
        QTest::newRow("another kind") << PropertyWrite([](auto *e) {
            e->setServerPushNotificationOptions(ServerPushNotificationOptions());
            e->serverId();
        }) << 0;
    }

    void announcements()
    {
        QFETCH(PropertyWrite, write);
        QFETCH(int, expected);

        PermissionsFixture fixture;
        ServerPropertyWatcher watcher(ServerPropertyType::ServerSslOptions, fixture.engine, nullptr);
        QSignalSpy spy(&watcher, &ServerPropertyWatcher::serverPropertyChanged);
        write(fixture.engine->serverPropertyEngine());
        QCOMPARE(spy.count(), expected);
    }
};

QTEST_GUILESS_MAIN(ServerPropertyWatcherTest)
#include "ServerPropertyWatcherTest.moc"
