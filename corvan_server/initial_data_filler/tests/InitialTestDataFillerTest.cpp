/*
 * Runs the whole chain of test-data stages and compares the stored result with the numbers in the
 * configuration. A case first writes its sample files with put() or putCharacters(), then calls
 * run(), which waits in the event loop for the final log line, and then reads users, rooms,
 * messages or attachments back through the engine. Since the filler works with random choices, the
 * checks are on counts, ranges and relations, or on sorted lists. Folder, engine and server are
 * made anew for each case.
 */
#include "InitialTestDataFiller.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "LogCapture.h"
#include "RoomEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TestCertificate.h"
#include "TestDataFillerContext.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using initial_data_filler_impl::InitialTestDataFiller;
using initial_data_filler_impl::TestDataFillerContext;

// Whole test-data runs on a real engine over a temporary database, with the
// sample folders generated for each case.
class InitialTestDataFillerTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it: every case starts with an empty folder,
    // without the samples, database or stored attachments of the one before.
    std::unique_ptr<QTemporaryDir> m_dir;
    SslCertificate m_certificate;
    // Must outlive the server, which holds a plain pointer to it; the order of declaration and
    // cleanup() both see to that.
    std::unique_ptr<engine_impl::EngineImpl> m_engine;
    std::unique_ptr<CorvanServer> m_server;

    Engine *engine() const { return m_engine.get(); }

    // Creates missing parent folders, so callers can pass paths such as "attachments/sub/b.png". A
    // failed check leaves only this helper, and the calling test goes on.
    void put(const QString &relativePath, const QByteArray &content)
    {
        const QString path = m_dir->filePath(relativePath);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeTestFile(path, content));
    }

    // Writes the configuration beside the sample folders and runs the filler
    // until its last stage ends; the log of the run.
    QStringList run(const QJsonObject &numbers)
    {
        // A case names only the numbers it cares about. Those left out ask for nothing, so their
        // stages end without creating anything.
        QJsonObject config = numbers;
        // The folder names are relative; the context gets the temporary folder to go with them.
        config.insert(QStringLiteral("characters_dirs"), QJsonArray{QStringLiteral("characters")});
        config.insert(QStringLiteral("public_room_names_dirs"), QJsonArray{QStringLiteral("names")});
        config.insert(QStringLiteral("texts_dirs"), QJsonArray{QStringLiteral("texts")});
        config.insert(QStringLiteral("attachments_dirs"), QJsonArray{QStringLiteral("attachments")});
        put(QStringLiteral("filler.json"), QJsonDocument(config).toJson());
        // Must exist before the filler starts, or the first lines of the run would be missed.
        LogCapture log;
        TestDataFillerContext context(
            QDir(m_dir->path()),
            TestDataFillerConfig::fromJsonConfigFile(m_dir->filePath(QStringLiteral("filler.json"))).value(),
            m_server.get());
        // The filler and its context live on this stack frame while the stages are driven by
        // timers, so the function may not return before the work has ended.
        InitialTestDataFiller filler(&context);
        filler.start();
        const auto finished = [&] { return log.lines().contains(QStringLiteral("debug *** DONE ***")); };
        // Each wait runs the event loop, without which no batch would be started. The limit is 600
        // * 100 ms, about a minute; after that the log is returned without its final line.
        for (int i = 0; i < 600 && !finished(); ++i)
            QTest::qWait(100);
        // Lets events that are still pending run while the filler and its context exist.
        QTest::qWait(0);
        return log.lines();
    }

    // Leaves out just the user named "admin", not all administrators: an "admin1" made from a
    // picture stays in the list.
    QList<User> generatedUsers()
    {
        QList<User> users;
        const UserSet all = engine()->userEngine()->allUsers();
        for (const User &user : all.users()) {
            if (user.userName() != QLatin1String("admin"))
                users.append(user);
        }
        return users;
    }

    QList<Room> rooms(RoomType type)
    {
        QList<Room> result;
        const RoomSet all = engine()->roomEngine()->allRooms();
        for (const Room &room : all.rooms()) {
            if (room.roomType() == type)
                result.append(room);
        }
        return result;
    }

    // Collects the messages room by room, so the result isn't in the order of creation. Tests that
    // need that order sort by message id.
    QList<TextMessage> textMessages()
    {
        QList<TextMessage> messages;
        const FlatSet<qint64> roomIds = engine()->roomEngine()->allRooms().roomIds();
        for (const qint64 roomId : roomIds.list()) {
            const FlatSet<qint64> ids =
                engine()->textMessageEngine()->textMessageIdToLastModifiedMapByRoomId(roomId).entityIds();
            for (const qint64 id : ids.list())
                messages.append(engine()->textMessageEngine()->findTextMessageByTextMessageId(id));
        }
        return messages;
    }

    // The content is PNG even where the name ends in .jpg. That is enough, because characters are
    // chosen by the suffix and not by the content.
    void putCharacters(const QStringList &names)
    {
        for (const QString &name : names)
            put(QStringLiteral("characters/") + name, test_images::encode(8, 8, "PNG"));
    }

private slots:
    void initTestCase()
    {
        m_certificate = makeTestCertificate();
        QVERIFY(!m_certificate.isNull());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(m_dir->filePath(QStringLiteral("c.db"))),
                                                         nullptr),
            nullptr);
        m_server = std::make_unique<CorvanServer>(
            CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), m_certificate, false,
                                 m_dir->filePath(QStringLiteral("attachments-storage")), 1800, 604800),
            engine(), nullptr);
        AttachmentFileStorage::instance(m_server.get());
    }
    void cleanup()
    {
        // Server first, then the engine it points to, and last the folder that holds the engine's
        // open database.
        m_server.reset();
        m_engine.reset();
        m_dir.reset();
    }

    void createsUsers_data()
    {
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<int>("total");
        // User name, nickname and whether an administrator, sorted by user name.
        QTest::addColumn<QStringList>("expected");

        // Three characters for six users: each is used twice, and the second use gets the number 1
        // in both user name and nickname.
        QTest::newRow("each character twice")
            << QStringList{"alice.jpg", "bob_the_builder.jpg", "carol.jpg"} << 6
            << QStringList{"alice/alice/0",   "alice1/alice 1/0", "bob/bob the builder/0",
                           "bob1/bob the builder 1/0", "carol/carol/0", "carol1/carol 1/0"};
        // The suffix is compared without regard to case, and .jpeg doesn't count as .jpg. Of
        // x.tar.jpg only the part before the first dot remains, which is "x".
        QTest::newRow("suffixes") << QStringList{"photo.JPG", "other.jpeg", "text.txt", "x.tar.jpg"} << 2
                                  << QStringList{"photo/photo/0", "x/x/0"};
        // The fixed administrator has already used the name once, so this one becomes "admin1".
        // The last 1 expects administrator rights, which go by the character name.
        QTest::newRow("character named admin") << QStringList{"Admin_Two.jpg"} << 1
                                               << QStringList{"admin1/Admin Two 1/1"};
        // The split at underscores gives "Dan", an empty part and "Lee"; joined with spaces, that
        // puts two between the words.
        QTest::newRow("empty parts kept") << QStringList{"Dan__Lee.jpg"} << 1 << QStringList{"dan/Dan  Lee/0"};
        QTest::newRow("no users") << QStringList{"alice.jpg"} << 0 << QStringList{};
        // Zero users created is already no less than -3, so the stage is complete before the first
        // item.
        QTest::newRow("negative") << QStringList{"alice.jpg"} << -3 << QStringList{};
        // The total can't be reached without characters; the stage has to end all the same instead
        // of waiting for more.
        QTest::newRow("no characters") << QStringList{} << 5 << QStringList{};
    }
    void createsUsers()
    {
        QFETCH(QStringList, pictures);
        QFETCH(int, total);
        QFETCH(QStringList, expected);
        putCharacters(pictures);
        // In the row without pictures nothing has created the folder yet, and the configuration
        // names it in every row.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("characters"))));
        const QStringList log = run({{"total_number_of_users", total}});
        // run() also returns when its time is up, so the final line shows that the stages really
        // came to their end.
        QVERIFY2(log.contains(QStringLiteral("debug *** DONE ***")), qPrintable(log.join('\n')));

        // Expected in every row, even with a total of zero or without characters, since this
        // account isn't part of the total.
        const User admin = engine()->userEngine()->findUserByUserName(QStringLiteral("admin"));
        QVERIFY(admin.isAdmin());
        QCOMPARE(admin.properties().nickname(), QStringLiteral("Admin"));
        // Not the password that its name would give.
        QVERIFY(admin.passwordHash() != User::calculatePasswordHash(QStringLiteral("admin-test")));

        QStringList users;
        for (const User &user : generatedUsers()) {
            users.append(QStringLiteral("%1/%2/%3")
                             .arg(user.userName(), user.properties().nickname())
                             .arg(int(user.isAdmin())));
            // Takes the number off again, because the password is built from the character name:
            // "alice1" has the password "alice-test".
            const QString name = QString(user.userName()).remove(QRegularExpression(QStringLiteral("[0-9]+$")));
            if (!user.isAdmin())
                QCOMPARE(user.passwordHash(), User::calculatePasswordHash(name + QStringLiteral("-test")));
            else
                QVERIFY(user.passwordHash() != admin.passwordHash());
            QCOMPARE(user.status(), UserStatus::Active);
        }
        // The characters are shuffled in each run, so the order of creation can't be compared.
        users.sort();
        QCOMPARE(users, expected);
    }

    void storesPictures()
    {
        putCharacters({QStringLiteral("alice.jpg")});
        run({{"total_number_of_users", 1}});
        const User alice = engine()->userEngine()->findUserByUserName(QStringLiteral("alice"));
        QVERIFY(!alice.isNull());
        QVERIFY(!engine()->userPictureEngine()->findUserPictureByUserId(alice.userId()).isNull());
        const User admin = engine()->userEngine()->findUserByUserName(QStringLiteral("admin"));
        // The administrator is created with an empty picture path, so no picture is stored for it.
        QVERIFY(engine()->userPictureEngine()->findUserPictureByUserId(admin.userId()).isNull());
    }

    void createsPrivateRooms_data()
    {
        QTest::addColumn<int>("perUser");
        QTest::addColumn<int>("expected");
        // Ten users: the administrator and nine generated ones.
        QTest::newRow("three per user") << 3 << 15;
        // Ten users form 10 * 9 / 2 = 45 pairs, which caps the 10 * 20 / 2 = 100 rooms asked for.
        // In the row above the same halving gives 10 * 3 / 2 = 15, as a private room counts for
        // both of its members.
        QTest::newRow("more than there are pairs") << 20 << 45;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("negative") << -4 << 0;
    }
    void createsPrivateRooms()
    {
        QFETCH(int, perUser);
        QFETCH(int, expected);
        // Two characters are enough for nine users, as they are used in turn with rising numbers.
        putCharacters({QStringLiteral("alice.jpg"), QStringLiteral("bob.jpg")});
        run({{"total_number_of_users", 9}, {"number_of_private_rooms_per_user", perUser}});
        // The expected room counts hold for exactly this number of users, so it is checked first.
        QCOMPARE(generatedUsers().size(), 9);
        const QList<Room> privateRooms = rooms(RoomType::Private);
        QCOMPARE(privateRooms.size(), expected);
        for (const Room &room : privateRooms)
            QCOMPARE(engine()->userToRoomRelationEngine()->userIdsByRoomId(room.roomId()).list().size(), 2);
    }

    void createsPublicRooms_data()
    {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("minUsers");
        QTest::addColumn<int>("maxUsers");
        QTest::addColumn<int>("expectedRooms");
        // Members of every room; -1 for any number in [minUsers, maxUsers].
        QTest::addColumn<int>("expectedMembers");

        // Mixes line endings and has a blank line: three names must come out, without a carriage
        // return or an empty name among them. Seven rooms then need them more than twice over.
        QTest::newRow("names repeated") << QByteArray("North\r\nSouth\n\nEast\n") << 7 << 1 << 3 << 7 << -1;
        // There are four users, the administrator included, so a minimum of five puts everybody
        // into each room.
        QTest::newRow("fewer users than the minimum") << QByteArray("Hall") << 2 << 5 << 6 << 2 << 4;
        // When the bounds contradict each other the minimum wins, and each room gets two members.
        QTest::newRow("maximum below minimum") << QByteArray("Hall") << 3 << 2 << 1 << 3 << 2;
        // The engine refuses a public room without members.
        QTest::newRow("negative minimum") << QByteArray("Hall") << 3 << -5 << -1 << 0 << 0;
        // The file exists but holds only blank lines, so there is no name to give and no room is
        // created.
        QTest::newRow("no names") << QByteArray("\n\n") << 4 << 1 << 2 << 0 << 0;
        QTest::newRow("negative total") << QByteArray("Hall") << -1 << 1 << 2 << 0 << 0;
    }
    void createsPublicRooms()
    {
        QFETCH(QByteArray, names);
        QFETCH(int, total);
        QFETCH(int, minUsers);
        QFETCH(int, maxUsers);
        QFETCH(int, expectedRooms);
        QFETCH(int, expectedMembers);
        putCharacters({QStringLiteral("alice.jpg")});
        // The upper-case suffix is on purpose: name files are found without regard to case.
        put(QStringLiteral("names/rooms.TXT"), names);
        // Must not be read. The row without names would notice, because with this line as a name
        // its four rooms would be created.
        put(QStringLiteral("names/ignored.md"), "Ignored");
        run({{"total_number_of_users", 3},
             {"total_number_of_public_rooms", total},
             {"min_users_in_public_room", minUsers},
             {"max_users_in_public_room", maxUsers}});
        const QList<Room> publicRooms = rooms(RoomType::Public);
        QCOMPARE(publicRooms.size(), expectedRooms);
        // Counts the rooms per name for the check at the end: seven rooms over three names must
        // give each at least 7 / 3 = 2, rounded down.
        QHash<QString, int> uses;
        for (const Room &room : publicRooms) {
            ++uses[room.roomName()];
            const qsizetype members = engine()->userToRoomRelationEngine()->userIdsByRoomId(room.roomId()).list().size();
            if (expectedMembers >= 0)
                QCOMPARE(members, qsizetype(expectedMembers));
            else
                QVERIFY(members >= minUsers && members <= maxUsers);
        }
        // Every name about equally often.
        for (auto it = uses.cbegin(); it != uses.cend(); ++it)
            QVERIFY2(it.value() >= expectedRooms / qMax(1, int(uses.size())), qPrintable(it.key()));
    }

    void createsTextMessages_data()
    {
        QTest::addColumn<int>("publicRooms");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("expected");
        QTest::newRow("five") << 2 << 5 << 5;
        // Enough messages for answers to occur beside top-level messages, so that the checks on
        // parents below have something to work on.
        QTest::newRow("many") << 3 << 400 << 400;
        QTest::newRow("none") << 2 << 0 << 0;
        QTest::newRow("negative") << 2 << -7 << 0;
        // Without public rooms, and with no private ones configured, there is nowhere to write to;
        // the stage must still end.
        QTest::newRow("no room") << 0 << 5 << 0;
    }
    void createsTextMessages()
    {
        QFETCH(int, publicRooms);
        QFETCH(int, total);
        QFETCH(int, expected);
        putCharacters({QStringLiteral("alice.jpg")});
        put(QStringLiteral("names/rooms.txt"), "Hall\nKitchen\n");
        // The blank line has to be skipped. The texts then alternate between "one" and "two",
        // starting over at the end of the file.
        put(QStringLiteral("texts/a.txt"), "one\n\ntwo\n");
        // Together with the time taken after the run, this brackets the unknown moment at which
        // each message was written.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        run({{"total_number_of_users", 2},
             {"total_number_of_public_rooms", publicRooms},
             {"min_users_in_public_room", 1},
             {"max_users_in_public_room", 3},
             {"total_number_of_text_messages", total}});
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QList<TextMessage> messages = textMessages();
        QCOMPARE(messages.size(), expected);
        // Ids rise with creation, so sorting by them restores the order on which the expected
        // times and texts depend.
        std::sort(messages.begin(), messages.end(),
                  [](const TextMessage &a, const TextMessage &b) { return a.textMessageId() < b.textMessageId(); });
        // 365 days in milliseconds: 365 * 86400000.
        constexpr qint64 Year = 31536000000;
        for (int i = 0; i < messages.size(); ++i) {
            const TextMessage &message = messages.at(i);
            // Message i + 1 of total lies (1 - (i + 1) / total) of a year before its writing.
            const qint64 back = qint64((1.0 - double(i + 1) / total) * double(Year));
            // The first of five messages lies 4/5 of a year back, 25228800000 ms, and the last one
            // 0. The extra millisecond below allows for the fraction cut off in the conversion.
            QVERIFY(message.createdUtcMillis() >= before - back - 1 && message.createdUtcMillis() <= after - back);
            // Created, last edited, last modified: the three times may be equal but never run
            // backwards.
            QVERIFY(message.lastModifiedUtcMillis() >= message.properties().lastEditedUtcMillis());
            QVERIFY(message.properties().lastEditedUtcMillis() >= message.createdUtcMillis());
            QCOMPARE(message.text(), i % 2 == 0 ? QStringLiteral("one") : QStringLiteral("two"));
            // Nobody writes in a room without being a member of it.
            QVERIFY(engine()->userToRoomRelationEngine()->userIdsByRoomId(message.roomId()).contains(message.userId()));
            if (message.parentTextMessageId() != 0) {
                // Discussions are one level deep: the parent is in the same room and isn't an
                // answer itself.
                const TextMessage parent =
                    engine()->textMessageEngine()->findTextMessageByTextMessageId(message.parentTextMessageId());
                QCOMPARE(parent.roomId(), message.roomId());
                QCOMPARE(parent.parentTextMessageId(), qint64(0));
            }
            // Read times lie within the hour after the creation, 3600000 ms, with the end of that
            // hour excluded.
            for (const qint64 readTime : message.properties().textMessageReadTimestamps())
                QVERIFY(readTime >= message.createdUtcMillis() && readTime < message.createdUtcMillis() + 3600000);
        }
        // For the last message the distance is zero, so it must fall within the run itself. The
        // rows without messages have no last one to look at.
        if (!messages.isEmpty())
            QVERIFY(messages.last().createdUtcMillis() >= before && messages.last().createdUtcMillis() <= after);
    }

    void createsAttachments_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("isStorable");
        // Three attachments from two files means that a file is used again. The second one also
        // shows that subfolders are searched.
        QTest::newRow("three of two files") << QStringList{"a.bin", "sub/b.png"} << 4 << 3 << 3 << true;
        QTest::newRow("no files") << QStringList{} << 4 << 3 << 0 << true;
        // An attachment belongs to a message, so without messages none can be created, whatever
        // the total.
        QTest::newRow("no messages") << QStringList{"a.bin"} << 0 << 3 << 0 << true;
        QTest::newRow("negative") << QStringList{"a.bin"} << 4 << -2 << 0 << true;
        // A full disk, say: no attachment stands ready without its file.
        QTest::newRow("files cannot be stored") << QStringList{"a.bin", "sub/b.png"} << 4 << 3 << 0 << false;
    }
    void createsAttachments()
    {
        QFETCH(QStringList, files);
        QFETCH(int, messages);
        QFETCH(int, total);
        QFETCH(int, expected);
        QFETCH(bool, isStorable);
        putCharacters({QStringLiteral("alice.jpg")});
        put(QStringLiteral("texts/a.txt"), "text\n");
        // A file where the attachments' folder would be.
        if (!isStorable)
            put(QStringLiteral("attachments-storage"), "not a folder");
        // The folder the samples are read from, not the one attachments are stored in. The row
        // without files needs it created here.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("attachments"))));
        // Keyed by the bare file name, as that is what an attachment records; files within one row
        // therefore need different names, even in different folders.
        QHash<QString, QByteArray> contentByName;
        for (const QString &file : files) {
            // Each file contains its own path, so swapped contents would be noticed. For a.bin
            // that is 16 bytes repeated to 1600.
            const QByteArray content = QByteArray("content of ").append(file.toUtf8()).repeated(100);
            put(QStringLiteral("attachments/") + file, content);
            contentByName.insert(QFileInfo(file).fileName(), content);
        }
        // One generated user and the administrator share one private room, 2 * 1 / 2 = 1, and with
        // no public rooms all messages go there.
        run({{"total_number_of_users", 1},
             {"number_of_private_rooms_per_user", 1},
             {"total_number_of_text_messages", messages},
             {"total_number_of_attachments", total}});
        // Checked first, because the loops below look only at attachments that exist and would
        // pass if there were none.
        QCOMPARE(engine()->attachmentEngine()->attachmentCount(), qint64(expected));
        for (const TextMessage &message : textMessages()) {
            const AttachmentSet attachments =
                engine()->attachmentEngine()->attachmentsByTextMessageId(message.textMessageId());
            for (const Attachment &attachment : attachments.attachments()) {
                // An unknown file name gives an empty content here, so the size check below fails
                // for it.
                const QByteArray content = contentByName.value(attachment.fileName());
                QCOMPARE(attachment.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
                QCOMPARE(attachment.fileSize(), qint64(content.size()));
                QCOMPARE(attachment.fileChecksum(), QCryptographicHash::hash(content, QCryptographicHash::Sha1));
                QCOMPARE(attachment.roomId(), message.roomId());
                // The stored file is found by the attachment id and compared byte for byte, since
                // correct size and checksum fields alone don't show that it was written.
                QFile stored(AttachmentFileStorage::instance(m_server.get())->filePath(attachment.attachmentId()));
                QVERIFY(stored.open(QIODevice::ReadOnly));
                QCOMPARE(stored.readAll(), content);
            }
        }
    }

    // Each stage's start line, progress lines and end, in order.
    void logsStages()
    {
        putCharacters({QStringLiteral("alice.jpg")});
        // Only users are asked for. The other four stages have nothing to create, but must still
        // log their start and end.
        const QStringList log = run({{"total_number_of_users", 2}});
        QStringList stages;
        for (const QString &line : log) {
            // Progress lines are left out, as their number and timing vary. Cutting six characters
            // removes the "debug " in front.
            if (line.startsWith(QLatin1String("debug ###")) || line == QLatin1String("debug Done.")
                || line == QLatin1String("debug *** DONE ***"))
                stages.append(line.mid(6));
        }
        // The order is also one of need: rooms take users, messages take rooms, and attachments
        // take messages.
        QCOMPARE(stages, (QStringList{"### Creating users...", "Done.", "### Creating private rooms...", "Done.",
                                      "### Creating public rooms...", "Done.", "### Creating text messages...",
                                      "Done.", "### Creating attachments...", "Done.", "*** DONE ***"}));
        // The rate at the end is optional, so the line may stop after the semicolon or go on with
        // a number per second. It says 2, not 3, because the administrator isn't counted.
        QVERIFY2(log.contains(QStringLiteral("debug 2 (100.00%) users created;"))
                     || log.filter(QRegularExpression(QStringLiteral("^debug 2 \\(100.00%\\) users created; \\d+/sec$")))
                            .size() == 1,
                 qPrintable(log.join('\n')));
    }
};

// No window system is needed, but there has to be an application object, as the waiting in run()
// depends on its event loop.
QTEST_GUILESS_MAIN(InitialTestDataFillerTest)
#include "InitialTestDataFillerTest.moc"
