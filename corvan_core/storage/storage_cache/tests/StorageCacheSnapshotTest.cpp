#include "ArgList.h"
#include "CacheFixture.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using storage_cache_impl::StorageCacheImpl;

namespace {

// Users 1..3 in room 1, user 3 also in room 2; top-level messages 1 and 3,
// reply 2 under 1, message 4 in room 2. User 1 has read message 1.
void addConversation(Storage *storage)
{
    for (qint64 userId = 1; userId <= 3; ++userId)
        storage->userDao()->insertOrReplaceUser(CacheFixture::user(userId, QStringLiteral("user%1").arg(userId)));
    storage->roomDao()->insertOrReplaceRoom(CacheFixture::room(1));
    storage->roomDao()->insertOrReplaceRoom(CacheFixture::room(2));
    for (const auto &[userId, roomId] : QList<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {3, 2}})
        storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(CacheFixture::relation(userId, roomId));
    TextMessageReadTimestamps readByFirst;
    readByFirst.insert(1, 500);
    const TextMessageProperties readProperties(TextMessagePriority::Normal, 0, readByFirst, IssueType::Task,
                                               IssueStatus::Backlog, {}, DateTimeDuration(), 0,
                                               TextMessageUserReactions());
    const QList<TextMessage> messages{
        TextMessage(1, 2, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain, "a", readProperties, 10, 11),
        TextMessage(2, 1, 1, 1, TextMessageType::Regular, TextMarkupType::TextPlain, "b", {}, 20, 21),
        TextMessage(3, 3, 1, 0, TextMessageType::Issue, TextMarkupType::TextPlain, "c", {}, 30, 31),
        TextMessage(4, 3, 2, 0, TextMessageType::Regular, TextMarkupType::TextPlain, "d", {}, 40, 41),
    };
    for (const TextMessage &message : messages)
        storage->textMessageDao()->insertTextMessage(message);
}

// What the snapshot carries, read through a storage.
QString aggregatesText(Storage *storage)
{
    TextMessageDao *dao = storage->textMessageDao();
    QStringList texts;
    for (qint64 userId = 1; userId <= 3; ++userId) {
        const auto unread = dao->selectUnreadTextMessagesSummaryByUserId(userId).unreadTextMessageIdsByRoomId();
        for (auto room = unread.cbegin(); room != unread.cend(); ++room)
            texts.append(QStringLiteral("unread %1/%2: %3").arg(userId).arg(room.key()).arg(idsText(room.value())));
    }
    for (qint64 roomId = 1; roomId <= 2; ++roomId) {
        const DiscussionChart chart = dao->selectDiscussionChartByRoomId(roomId);
        texts.append(QStringLiteral("chart %1: %2 / %3").arg(roomId).arg(idsText(chart.topLevelTextMessageIds()),
                                                                          idsText(chart.discussionTextMessageIds(1))));
        texts.append(QStringLiteral("checksum %1: %2")
                         .arg(roomId)
                         .arg(QString::fromLatin1(dao->selectTextMessageSummaryChecksumsByRoomId(roomId, 2).toHex())));
    }
    return texts.join(QLatin1Char('\n'));
}

QString memberSizesText(StorageCacheImpl *cache)
{
    // The three members the snapshot restores, as the debug text shows them.
    const QString text = cache->toString();
    QStringList sizes;
    for (const char *member : {"m_unreadTextMessagesSummaryCache.size()", "m_textMessageSummaryChecksumCache.size()",
                               "m_discussionChartCache.size()"}) {
        const qsizetype at = text.indexOf(QLatin1String(member));
        sizes.append(text.mid(at + qsizetype(strlen(member)) + 1, 1));
    }
    return sizes.join(QLatin1Char(','));
}

QByteArray envelope(qint16 version, const QByteArray &data, const QByteArray &checksum)
{
    ArgList args;
    args.appendInt16(version);
    args.appendByteArray(data);
    args.appendByteArray(checksum);
    return args.bytes();
}

QByteArray sha1(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

// The database file as left by a stopped server, with its snapshot.
struct StoppedServer
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("corvan.db"));
    QString expected;
    mutable StorageImpl *sql = nullptr; // the wrapped storage of the last start

    StoppedServer()
    {
        std::unique_ptr<StorageCacheImpl> cache = start();
        addConversation(cache.get());
        expected = aggregatesText(cache.get());
    }

    std::unique_ptr<StorageCacheImpl> start() const
    {
        sql = new StorageImpl(path);
        return std::make_unique<StorageCacheImpl>(sql, nullptr);
    }

    // Snapshot rows as the running server sees them (its deletion is not
    // committed before the event loop turns).
    static int snapshotRowsSeenBy(Storage *storage)
    {
        return int(storage->localDataItemDao()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1).size());
    }

    // Another program working on the file while the server is down.
    QString sqlite(const QString &sql) const
    {
        QProcess process;
        process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), {path, sql});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
    }

    QByteArray snapshot() const
    {
        return QByteArray::fromHex(
            sqlite(QStringLiteral("SELECT hex(DATA) FROM LOCAL_DATA_ITEM WHERE DATA_TYPE = 2")).toLatin1());
    }

    void replaceSnapshot(const QByteArray &data) const
    {
        sqlite(QStringLiteral("UPDATE LOCAL_DATA_ITEM SET DATA = X'%1' WHERE DATA_TYPE = 2")
                   .arg(QString::fromLatin1(data.toHex())));
    }
};

} // namespace

class StorageCacheSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("needs the sqlite3 program to play the other process");
    }

    // Stop writes one row of version, data and SHA-1 of the data; start
    // takes the summaries back from it, deletes it, and answers from memory.
    void startTakesBackWhatStopSaved()
    {
        StoppedServer server;
        const QByteArray saved = server.snapshot();
        QCOMPARE(saved.left(3), QByteArray::fromHex("040100"));
        const QByteArray data = saved.mid(8, saved.size() - 33);
        QCOMPARE(saved.size(), data.size() + 33);
        QCOMPARE(saved.right(20), sha1(data));

        LogCapture log;
        std::unique_ptr<StorageCacheImpl> cache = server.start();
        QCOMPARE(memberSizesText(cache.get()), QStringLiteral("3,2,2"));
        QCOMPARE(StoppedServer::snapshotRowsSeenBy(cache.get()), 0);
        // Read marks behind the cache's back do not show: the answer is the
        // restored one.
        server.sql->textMessageDao()->markTextMessagesInRoomAsRead(1, 2, 900);
        QCOMPARE(aggregatesText(cache.get()), server.expected);
        QCOMPARE(log.lines(), QStringList());
    }

    // A row changed in any other table while the server is down deletes the
    // snapshot, so a start never restores what no longer holds.
    void aWriteInBetweenDiscardsTheSnapshot_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sizes");
        QTest::newRow("message read") << "UPDATE TEXT_MESSAGE SET PROPERTIES = X'' WHERE TEXT_MESSAGE_ID = 2"
                                      << "0,0,0";
        QTest::newRow("message deleted") << "DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 4" << "0,0,0";
        QTest::newRow("member left") << "DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = 3 AND ROOM_ID = 2"
                                     << "0,0,0";
        QTest::newRow("user added")
            << "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
               "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (9, 'u9', 'h', 1, 0, X'', 1, 1)"
            << "0,0,0";
        QTest::newRow("id drawn") << "UPDATE ID_COUNTER SET NEXT_ENTITY_ID = NEXT_ENTITY_ID + 1" << "0,0,0";
        QTest::newRow("other local data") << "INSERT INTO LOCAL_DATA_ITEM VALUES (77, 1, X'')" << "3,2,2";
    }

    void aWriteInBetweenDiscardsTheSnapshot()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sizes);
        StoppedServer server;
        const QString error = server.sqlite(sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        LogCapture log;
        std::unique_ptr<StorageCacheImpl> cache = server.start();
        QCOMPARE(memberSizesText(cache.get()), sizes);
        QCOMPARE(log.lines(), QStringList());
        // Whatever was restored or rebuilt matches the tables.
        QCOMPARE(aggregatesText(cache.get()), aggregatesText(server.sql));
    }

    // A snapshot that does not read is logged, deleted and never tried
    // again; the caches start empty and fill from the tables.
    void aDamagedSnapshotIsTriedOnce_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QStringList>("lines");
        const QString slow = QStringLiteral("critical Can't deserialize StorageCacheImpl, app start may slow down");
        QTest::newRow("version 2") << 0 << QStringList{"critical Wrong serialization version: 2 , 1 expected", slow};
        QTest::newRow("a data byte changed") << 1 << QStringList{"critical Checksum mismatch", slow};
        QTest::newRow("checksum cut short") << 2 << QStringList{"critical Checksum mismatch", slow};
        QTest::newRow("only the version") << 3 << QStringList{"critical Cannot read QByteArray by index 1", slow};
        QTest::newRow("not a list") << 4 << QStringList{"critical Cannot create ArgList from QByteArray", slow};
        QTest::newRow("an unread summary that does not read")
            << 5 << QStringList{"critical \"Cannot read qint64 by index 0\"", slow}; // logged by the summary itself
        QTest::newRow("two pieces only") << 6 << QStringList{"critical Cannot read QByteArray by index 2", slow};
    }

    void aDamagedSnapshotIsTriedOnce()
    {
        QFETCH(int, damage);
        QFETCH(QStringList, lines);
        StoppedServer server;
        const QByteArray saved = server.snapshot();
        const QByteArray data = saved.mid(8, saved.size() - 33);
        QByteArray damaged;
        switch (damage) {
        case 0:
            damaged = envelope(2, data, sha1(data));
            break;
        case 1: {
            QByteArray changed = data;
            changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 1);
            damaged = envelope(1, changed, sha1(data));
            break;
        }
        case 2:
            damaged = envelope(1, data, sha1(data).left(19));
            break;
        case 3:
            damaged = saved.left(3);
            break;
        case 4:
            damaged = QByteArray("\x18\xff\xff", 3);
            break;
        case 5: {
            ArgList summaries;
            summaries.appendByteArray(QByteArray("\x04\x01\x00", 3)); // a 16-bit value where the user id belongs
            ArgList pieces;
            pieces.appendByteArray(summaries.bytes());
            pieces.appendByteArray(QByteArray());
            pieces.appendByteArray(QByteArray());
            damaged = envelope(1, pieces.bytes(), sha1(pieces.bytes()));
            break;
        }
        default: {
            ArgList pieces;
            pieces.appendByteArray(QByteArray());
            pieces.appendByteArray(QByteArray());
            damaged = envelope(1, pieces.bytes(), sha1(pieces.bytes()));
            break;
        }
        }
        server.replaceSnapshot(damaged);
        QCOMPARE(server.snapshot(), damaged);
        {
            LogCapture log;
            std::unique_ptr<StorageCacheImpl> cache = server.start();
            QCOMPARE(log.lines(), lines);
            QCOMPARE(memberSizesText(cache.get()), QStringLiteral("0,0,0"));
            QCOMPARE(StoppedServer::snapshotRowsSeenBy(cache.get()), 0);
            QCOMPARE(aggregatesText(cache.get()), server.expected);
        }
        // The next start finds what that run saved at its stop, never the bad one.
        LogCapture log;
        std::unique_ptr<StorageCacheImpl> cache = server.start();
        QCOMPARE(log.lines(), QStringList());
    }

    // Of several snapshot rows only the newest counts; all of them go.
    void theNewestOfSeveralSnapshotsCounts()
    {
        StoppedServer server;
        server.sqlite(QStringLiteral("INSERT INTO LOCAL_DATA_ITEM VALUES (1, 2, X'00')"));
        LogCapture log;
        std::unique_ptr<StorageCacheImpl> cache = server.start();
        QCOMPARE(log.lines(), QStringList());
        QCOMPARE(memberSizesText(cache.get()), QStringLiteral("3,2,2"));
        QCOMPARE(StoppedServer::snapshotRowsSeenBy(cache.get()), 0);
    }

    // A stop on a full disk: the last COMMIT, which carries the snapshot
    // and the turn under way, fails as the storage goes. The stop ends all
    // the same, and the next start finds neither, and reads the tables.
    void aStopWhoseLastCommitFails()
    {
        StoppedServer server;
        std::unique_ptr<StorageCacheImpl> cache = server.start();
        // The start's turn, which took the snapshot, is stored.
        QSignalSpy ended(cache.get(), &Storage::writeTransactionEnded);
        QVERIFY(ended.wait());
        QCOMPARE(ended.first().first().toBool(), true);
        cache->roomDao()->insertOrReplaceRoom(CacheFixture::room(3));
        {
            LogCapture log;
            FileSizeLimit full(4096);
            cache.reset();
        }

        LogCapture log;
        cache = server.start();
        QCOMPARE(memberSizesText(cache.get()), QStringLiteral("0,0,0"));
        QVERIFY(cache->roomDao()->selectRoomByRoomId(3).isNull());
        QCOMPARE(aggregatesText(cache.get()), server.expected);
        QCOMPARE(log.lines(), QStringList());
    }
};

QTEST_GUILESS_MAIN(StorageCacheSnapshotTest)
#include "StorageCacheSnapshotTest.moc"
