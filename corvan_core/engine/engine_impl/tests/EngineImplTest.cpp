/*
 * Tests the engine as a facade: which entity engines it hands out, how their events travel to
 * subscribers, who owns the storage cache and what remains after a write is rolled back. Most
 * tests build an EngineFixture, act through an entity engine and compare lists of event texts or
 * stored rows. Events normally run synchronously inside the writing call, so the order of the
 * connections decides the order of the lines, and a subscriber's own writes are nested in between.
 * The rollback tests first let their setup commit, then run a write in a turn that fails and read
 * the value again.
 */
#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "EngineFixture.h"
#include "LocalDataItemEngine.h"
#include "LogCapture.h"
#include "TestApplication.h"
#include "TestImages.h"
#include "RoomEngine.h"
#include "ServerPropertyEngine.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserSessionSnapshotEngine.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationEngine.h"

#include <QMetaMethod>
#include <QPointer>
#include <QTest>

using EntityEngineAccessor = std::function<QObject *(Engine *)>;
using EngineWrite = std::function<void(Engine *)>;
using EngineRead = std::function<QString(Engine *)>;
// Qt Test stores column values as QVariant, so the three function types must be known as
// metatypes. The macro has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(EntityEngineAccessor)
Q_DECLARE_METATYPE(EngineWrite)
Q_DECLARE_METATYPE(EngineRead)

namespace {

// Shortens the expected event to "created 1:10". Any other event keeps its debug text, so a stray
// one is visible in the compared list.
QString relationCreatedText(const EngineEvent &event)
{
    if (event.type() != EngineEventType::UserToRoomRelationCreated)
        return event.toString();
    const auto &created = static_cast<const UserToRoomRelationCreatedEngineEvent &>(event);
    return QStringLiteral("created %1:%2").arg(created.userId()).arg(created.roomId());
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, if there is one. The class keeps no state between tests: whichever needs an
// engine builds its own on a new database, so they can run singly.
class EngineImplTest : public QObject
{
    Q_OBJECT

private slots:
    // The facade hands out the engines it built, each a child of it, in its
    // own class with the one engineEvent signal, relayed as the very object.
    void entityEngines_data()
    {
        QTest::addColumn<EntityEngineAccessor>("accessor");
        QTest::addColumn<QString>("className");
        // The lambda is wrapped by hand because the type of a value must match its column exactly,
        // and a bare lambda has a type of its own. The plain literal after it is turned into a
        // QString by Qt Test.
        QTest::newRow("user") << EntityEngineAccessor([](Engine *e) -> QObject * { return e->userEngine(); })
                              << "engine_impl::UserEngineImpl";
        QTest::newRow("user picture")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->userPictureEngine(); })
            << "engine_impl::UserPictureEngineImpl";
        QTest::newRow("room") << EntityEngineAccessor([](Engine *e) -> QObject * { return e->roomEngine(); })
                              << "engine_impl::RoomEngineImpl";
        QTest::newRow("relation")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->userToRoomRelationEngine(); })
            << "engine_impl::UserToRoomRelationEngineImpl";
        QTest::newRow("text message")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->textMessageEngine(); })
            << "engine_impl::TextMessageEngineImpl";
        QTest::newRow("attachment")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->attachmentEngine(); })
            << "engine_impl::AttachmentEngineImpl";
        QTest::newRow("upload task")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->attachmentUploadTaskEngine(); })
            << "engine_impl::AttachmentUploadTaskEngineImpl";
        QTest::newRow("download task")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->attachmentDownloadTaskEngine(); })
            << "engine_impl::AttachmentDownloadTaskEngineImpl";
        QTest::newRow("local data item")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->localDataItemEngine(); })
            << "engine_impl::LocalDataItemEngineImpl";
        QTest::newRow("server property")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->serverPropertyEngine(); })
            << "engine_impl::ServerPropertyEngineImpl";
        QTest::newRow("session snapshot")
            << EntityEngineAccessor([](Engine *e) -> QObject * { return e->userSessionSnapshotEngine(); })
            << "engine_impl::UserSessionSnapshotEngineImpl";
    }

    void entityEngines()
    {
        QFETCH(EntityEngineAccessor, accessor);
        QFETCH(QString, className);

        EngineFixture fixture;
        Engine *engine = fixture.engine.get();
        QObject *entityEngine = accessor(engine);
        QVERIFY(entityEngine);
        // Asking twice must give the same object, which shows that the accessor hands out an
        // engine kept by the facade and does not make one per call.
        QCOMPARE(accessor(engine), entityEngine);
        QCOMPARE(entityEngine->parent(), engine);

        const QMetaObject *metaObject = entityEngine->metaObject();
        QCOMPARE(QString::fromLatin1(metaObject->className()), className);
        // A direct step to QObject means that no class in between has a meta-object of its own, so
        // the signal must be declared in the implementation class.
        QCOMPARE(metaObject->superClass(), &QObject::staticMetaObject);
        // methodCount() includes inherited methods and methodOffset() is the index of the first
        // one the class adds. With an offset of 5 and a count of 6, for example, the class adds
        // one method, at index 5.
        QCOMPARE(metaObject->methodCount() - metaObject->methodOffset(), 1);
        const QMetaMethod signal = metaObject->method(metaObject->methodOffset());
        // The meta-object keeps normalized signatures, so a parameter declared as a const
        // reference appears without const and ampersand.
        QCOMPARE(signal.methodSignature(), QByteArray("engineEvent(EngineEvent)"));

        // Every subscriber gets the emitter's object, in connection order,
        // before the emit returns.
        QStringList received;
        // Holds addresses for the comparison at the end, and they are not dereferenced.
        const EngineEvent *seen[2] = {nullptr, nullptr};
        QObject::connect(engine, &Engine::engineEvent, engine, [&](const EngineEvent &event) {
            received.append(QStringLiteral("first ") + event.toString());
            seen[0] = &event;
        });
        QObject::connect(engine, &Engine::engineEvent, engine, [&](const EngineEvent &event) {
            received.append(QStringLiteral("second ") + event.toString());
            seen[1] = &event;
        });
        // The event is made up by the test, and the database holds no such membership. What is
        // tested is the relay from entity engine to facade, without any write.
        const UserToRoomRelationDeletedEngineEvent event(3, 10, FlatSet<qint64>{3, 7});
        // Invoking a signal through its meta-method emits it. The direct connection makes both
        // lambdas run before invoke() returns, so the checks below need no event loop.
        QVERIFY(signal.invoke(entityEngine, Qt::DirectConnection, Q_ARG(EngineEvent, event)));
        QCOMPARE(received, (QStringList{
                               "first UserToRoomRelationDeletedEngineEvent[m_userId=3, m_roomId=10, m_usersToNotify={3,7}]",
                               "second UserToRoomRelationDeletedEngineEvent[m_userId=3, m_roomId=10, m_usersToNotify={3,7}]",
                           }));
        // Equal addresses prove that the relay passes the reference on. A copy made on the way
        // would be a plain EngineEvent without the ids and the set shown above.
        QCOMPARE(seen[0], &event);
        QCOMPARE(seen[1], &event);
    }

    void meta()
    {
        EngineFixture fixture;
        const QMetaObject *metaObject = fixture.engine->metaObject();
        QCOMPARE(QByteArray(metaObject->className()), QByteArray("engine_impl::EngineImpl"));
        QCOMPARE(QByteArray(metaObject->superClass()->className()), QByteArray("Engine"));
        QCOMPARE(metaObject->superClass()->superClass(), &QObject::staticMetaObject);
        // The search also uses the normalized signature. It gives -1 for an unknown method, and 0
        // would be a valid index.
        QVERIFY(metaObject->indexOfMethod("emitEngineEvent(EngineEvent)") >= 0);
        // The lookup by name succeeds only for a registered type, which queued connections need in
        // order to copy the argument.
        QVERIFY(QMetaType::fromName("EngineEvent").isValid());
    }

    void databaseFilePathName()
    {
        QTemporaryDir folder;
        // The test does not create the subfolder itself. The engine has to report the path just as
        // the storage was given it.
        const QString path = folder.filePath(QStringLiteral("deeper/corvan.db"));
        engine_impl::EngineImpl engine(storage_cache_impl::StorageCacheImpl::create(new StorageImpl(path), nullptr),
                                       nullptr);
        QCOMPARE(engine.databaseFilePathName(), path);
    }

    void clearStorageCacheKeepsDataAndAnnouncesNothing()
    {
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("one"));
        fixture.addRoom(10);
        fixture.addMembers({"1:10:m"});
        // Log and capture start after the rows are in place, so whatever they hold comes from the
        // clearing or the reads that follow it.
        EventLog eventLog(fixture.engine.get());
        LogCapture capture;
        fixture.engine->clearStorageCache();
        // These reads come after the clearing, so they show that user and membership are still
        // found once the cache has been emptied.
        QCOMPARE(fixture.engine->userEngine()->findUserByUserId(1).userName(), QStringLiteral("one"));
        QCOMPARE(EngineFixture::membersText(fixture.engine->userToRoomRelationEngine()->allUserToRoomRelations()),
                 QStringList{"1:10:m"});
        QCOMPARE(eventLog.events(), QStringList());
        // Checks the lines of the clearing and of both reads above, since the capture is still
        // running. No lines at all would pass as well.
        for (const QString &line : capture.lines())
            QVERIFY2(line.startsWith(QLatin1String("debug ")), qPrintable(line));
    }

    // A subscriber that writes through the engine nests its write inside the
    // outer emit: the nested event reaches every subscriber before the outer
    // event goes on to the next one.
    void subscribersMayCallTheEngineAgain()
    {
        EngineFixture fixture;
        for (qint64 userId = 1; userId <= 3; ++userId)
            fixture.addUser(userId, QStringLiteral("user%1").arg(userId));
        fixture.addRoom(10);
        Engine *engine = fixture.engine.get();

        QStringList received;
        // Whoever joins room 10 brings the next user along, up to user 3.
        QObject::connect(engine, &Engine::engineEvent, engine, [&](const EngineEvent &event) {
            // Noted before the nested write below. If it came after, the "first" lines would
            // appear in the order 3, 2, 1.
            received.append(QStringLiteral("first ") + relationCreatedText(event));
            if (event.type() != EngineEventType::UserToRoomRelationCreated)
                return;
            const auto &created = static_cast<const UserToRoomRelationCreatedEngineEvent &>(event);
            // Ends the chain: user 1 brings 2, user 2 brings 3, and user 3 brings nobody. Without
            // the limit it would go on to users the fixture has not added.
            if (created.userId() < 3) {
                engine->userToRoomRelationEngine()->createUserToRoomRelation(
                    UserToRoomRelation(created.userId() + 1, 10, UserToRoomRelationProperties()));
            }
        });
        // Connected second, so for each event it runs after the first subscriber has returned,
        // including everything that one wrote.
        QObject::connect(engine, &Engine::engineEvent, engine, [&](const EngineEvent &event) {
            // The membership the event announces is already stored.
            QCOMPARE(event.type(), EngineEventType(EngineEventType::UserToRoomRelationCreated));
            const auto &created = static_cast<const UserToRoomRelationCreatedEngineEvent &>(event);
            // Asks the engine from within the emit, which shows that the row is written before its
            // event goes out. A missing row would read "missing" in the list.
            const bool stored = !engine->userToRoomRelationEngine()
                                     ->findUserToRoomRelationByUserIdAndRoomId(created.userId(), created.roomId())
                                     .isNull();
            received.append(QStringLiteral("second ") + relationCreatedText(event) + (stored ? " stored" : " missing"));
        });

        engine->userToRoomRelationEngine()->createUserToRoomRelation(
            UserToRoomRelation(1, 10, UserToRoomRelationProperties()));

        // The event for user 1 is still being delivered when those for 2 and 3 start. The first
        // subscriber therefore sees 1, 2, 3 on the way in, and the second sees 3, 2, 1 on the way
        // out.
        QCOMPARE(received, (QStringList{
                               "first created 1:10",
                               "first created 2:10",
                               "first created 3:10",
                               "second created 3:10 stored",
                               "second created 2:10 stored",
                               "second created 1:10 stored",
                           }));
        QCOMPARE(fixture.members(), (QStringList{"1:10", "2:10", "3:10"}));
    }

    // Deleting memberships from inside a deletion event: each nested event
    // is complete before the outer loop deletes the next membership.
    void subscribersMayDeleteDuringABulkDeletion()
    {
        EngineFixture fixture;
        for (qint64 userId = 1; userId <= 4; ++userId)
            fixture.addUser(userId, QStringLiteral("user%1").arg(userId));
        fixture.addRoom(10);
        fixture.addRoom(11);
        // User 3 is in both rooms, so the end result also shows that emptying room 10 leaves a
        // member's other room alone.
        fixture.addMembers({"1:10", "2:10", "3:10", "3:11", "4:11"});
        Engine *engine = fixture.engine.get();
        // The log must connect before the subscriber below. Connected after it, the log would note
        // the nested departure of user 4 ahead of that of user 1.
        EventLog eventLog(engine);
        // When user 1 leaves room 10, user 4 leaves room 11.
        QObject::connect(engine, &Engine::engineEvent, engine, [engine](const EngineEvent &event) {
            if (event.type() != EngineEventType::UserToRoomRelationDeleted)
                return;
            const auto &deleted = static_cast<const UserToRoomRelationDeletedEngineEvent &>(event);
            // The nested deletion comes back to this same lambda with user 4, does not match and
            // stops there.
            if (deleted.userId() == 1)
                engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(4, 11);
        });

        engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByRoomId(10);

        // The line for user 4 comes directly after the one for user 1, whose handling caused it.
        // All three events of room 10 name {1,2,3}, although user 1 is already out when 2 and 3
        // follow, so the users to notify include those who have left in the same call. The leaver
        // is in the set too, as {3,4} for user 4 shows.
        QCOMPARE(eventLog.events(),
                 (QStringList{
                     "UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=10, m_usersToNotify={1,2,3}]",
                     "UserToRoomRelationDeletedEngineEvent[m_userId=4, m_roomId=11, m_usersToNotify={3,4}]",
                     "UserToRoomRelationDeletedEngineEvent[m_userId=2, m_roomId=10, m_usersToNotify={1,2,3}]",
                     "UserToRoomRelationDeletedEngineEvent[m_userId=3, m_roomId=10, m_usersToNotify={1,2,3}]",
                 }));
        QCOMPARE(fixture.members(), QStringList{"3:11"});
    }

    // A queued copy would deliver the kind without its payload: only direct
    // connections see the event as emitted.
    void queuedSubscribersGetOnlyTheKind()
    {
        EngineFixture fixture;
        fixture.addUser(3, QStringLiteral("three"));
        fixture.addRoom(10);
        fixture.addMembers({"3:10"});
        Engine *engine = fixture.engine.get();
        QStringList received;
        // With a queued connection Qt copies the argument into a plain EngineEvent and posts it to
        // the event loop, even within one thread.
        QObject::connect(
            engine, &Engine::engineEvent, engine,
            [&](const EngineEvent &event) { received.append(event.toString()); }, Qt::QueuedConnection);
        engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(3, 10);
        // Nothing has arrived yet, because no event loop has run since the write.
        QCOMPARE(received, QStringList());
        QCoreApplication::processEvents();
        // The brackets are empty because the copy holds no fields of the derived class, while the
        // name still comes out right from the kind.
        QCOMPARE(received, QStringList{"UserToRoomRelationDeletedEngineEvent[]"});
    }

    // The storage cache goes first (it saves and closes the database), then
    // the entity engines in the order they were built.
    void destructionOrder()
    {
        auto fixture = std::make_unique<EngineFixture>();
        Engine *engine = fixture->engine.get();
        QStringList destroyed;
        // The list is captured by reference and must outlive the watched objects, which it does,
        // as they all go in the reset() below. The name is captured by value, since the parameter
        // is gone when the signal fires.
        auto watch = [&destroyed](QObject *object, const QString &name) {
            QObject::connect(object, &QObject::destroyed, [&destroyed, name] { destroyed.append(name); });
        };
        watch(fixture->storage, QStringLiteral("storage cache"));
        watch(engine->userEngine(), QStringLiteral("user"));
        watch(engine->userPictureEngine(), QStringLiteral("user picture"));
        watch(engine->roomEngine(), QStringLiteral("room"));
        watch(engine->userToRoomRelationEngine(), QStringLiteral("relation"));
        watch(engine->textMessageEngine(), QStringLiteral("text message"));
        watch(engine->attachmentEngine(), QStringLiteral("attachment"));
        watch(engine->attachmentUploadTaskEngine(), QStringLiteral("upload task"));
        watch(engine->attachmentDownloadTaskEngine(), QStringLiteral("download task"));
        watch(engine->localDataItemEngine(), QStringLiteral("local data item"));
        watch(engine->serverPropertyEngine(), QStringLiteral("server property"));
        watch(engine->userSessionSnapshotEngine(), QStringLiteral("session snapshot"));
        // Destroys the engine alone and leaves the fixture standing. After this, both the engine
        // pointer above and the fixture's storage pointer dangle and must not be used.
        fixture->engine.reset();
        // Lists the cache and the same eleven engines as the rows of entityEngines_data(). An
        // entity engine added there needs a watch and a place here too.
        QCOMPARE(destroyed, (QStringList{"storage cache", "user", "user picture", "room", "relation", "text message",
                                         "attachment", "upload task", "download task", "local data item",
                                         "server property", "session snapshot"}));
    }

    // The engine adopts the cache even when someone else parented it first.
    void adoptsTheStorageCache()
    {
        QTemporaryDir folder;
        // Stands in for another owner. It is declared before the engine is made and still lives
        // when the engine is deleted.
        QObject application;
        auto *cache = storage_cache_impl::StorageCacheImpl::create(
            new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))), &application);
        // Turns null by itself when the cache is destroyed, so the last check does not touch freed
        // memory.
        QPointer<QObject> watched(cache);
        auto *engine = new engine_impl::EngineImpl(cache, &application);
        QCOMPARE(cache->parent(), engine);
        // Deleting the engine also takes it out of its parent's children, so the parent does not
        // delete it again. As the parent is still alive here, the cache can only have gone with
        // the engine.
        delete engine;
        QVERIFY(watched.isNull());
    }

    // A turn whose COMMIT fails is rolled back, and its writes are answered
    // as failed: what the engines keep in memory of them goes as well, so
    // that the next read finds what the tables hold, not the lost write.
    void lostTurnLeavesNothingKept_data()
    {
        QTest::addColumn<EngineWrite>("write");
        QTest::addColumn<EngineRead>("read");

        // Each row pairs a write with a read that gives the same value as text. The written value
        // must differ from the one in force before, or the check made during the turn fails.
        QTest::newRow("basic global permissions")
            << EngineWrite([](Engine *e) {
                   e->serverPropertyEngine()->setBasicGlobalPermissions(GlobalPermissions::allDenied());
               })
            << EngineRead([](Engine *e) { return e->serverPropertyEngine()->basicGlobalPermissions().toString(); });
        QTest::newRow("basic public room permissions")
            << EngineWrite([](Engine *e) {
                   e->serverPropertyEngine()->setBasicPublicRoomPermissions(RoomPermissions::allDenied());
               })
            << EngineRead([](Engine *e) { return e->serverPropertyEngine()->basicPublicRoomPermissions().toString(); });
        QTest::newRow("basic private room permissions")
            << EngineWrite([](Engine *e) {
                   e->serverPropertyEngine()->setBasicPrivateRoomPermissions(RoomPermissions::allDenied());
               })
            << EngineRead([](Engine *e) { return e->serverPropertyEngine()->basicPrivateRoomPermissions().toString(); });
        // The new picture's thumbnail made within the turn.
        QTest::newRow("user's thumbnail")
            << EngineWrite([](Engine *e) {
                   // Storing the blue picture is not enough for this row. The thumbnail is also
                   // requested, so that one made from the lost picture could be kept in memory.
                   e->userPictureEngine()->createOrUpdateUserPicture(1, test_images::encode(40, 40, "PNG", Qt::blue),
                                                                     UserPictureProperties());
                   e->userPictureEngine()->userPictureThumbnail(1);
               })
            << EngineRead([](Engine *e) { return test_images::thumbnailColor(e->userPictureEngine()->userPictureThumbnail(1)); });
    }

    void lostTurnLeavesNothingKept()
    {
        QFETCH(EngineWrite, write);
        QFETCH(EngineRead, read);
        EngineFixture fixture;
        Engine *engine = fixture.engine.get();
        fixture.addUser(1, QStringLiteral("anna"));
        // The red picture has to be committed in a turn of its own. If it shared the failing turn,
        // it would be rolled back together with the blue one and there would be nothing to return
        // to.
        engine->userPictureEngine()->createOrUpdateUserPicture(1, test_images::encode(40, 40, "PNG", Qt::red),
                                                               UserPictureProperties());
        // Made after the writes but still in time, because their turn ends in the event loop,
        // which first runs in the wait below.
        QSignalSpy ended(fixture.storage, &Storage::writeTransactionEnded);
        QVERIFY(ended.wait());
        // Read once, so that the engine keeps it.
        const QString before = read(engine);

        QString during;
        LogCapture capture;
        QVERIFY(fixture.runLostTurn([&] {
            write(engine);
            // Read inside the turn, while the write still counts. This also gives the engine a
            // second chance to keep the value that is about to be lost.
            during = read(engine);
        }));
        // Proves that the write took effect at first. Without this, a write that did nothing would
        // let the last comparison pass.
        QVERIFY2(during != before, qPrintable(during));
        // For the thumbnail the three reads are red, blue and red again. A blue result here would
        // mean that the engine still holds the thumbnail of a picture the tables no longer have.
        QCOMPARE(read(engine), before);
    }
};

// runLostTurn() needs a TestApplication, so the plain Qt Test main would not do. The .moc include
// that follows is required because the Q_OBJECT class is defined in a source file and not in a
// header.
CORVAN_TEST_APPLICATION_MAIN(EngineImplTest)
#include "EngineImplTest.moc"
