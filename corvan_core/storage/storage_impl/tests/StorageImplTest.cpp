#include "DaoContext.h"
#include "EntityIdCounter.h"
#include "SQLiteDatabase.h"
#include "SqlStatementCache.h"
#include "StorageFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Every schema entry in creation order.
const QString schemaSql = QStringLiteral("SELECT type || '|' || name || '|' || ifnull(sql, '') FROM sqlite_master ORDER BY rowid");

} // namespace

class StorageImplTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("expectedWhat");

        QTest::newRow("empty path") << QString() << "The databaseFilePathName is empty.";
        // A regular file stands where the folder would have to be.
        QTest::newRow("folder is a file") << "blocker/sub/corvan.db" << "Cannot create folder: %1/blocker/sub";
        QTest::newRow("path is a folder") << "existing" << "unable to open database file; %1/existing";
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, expectedWhat);
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("existing")));
        const QString path = relativePath.isEmpty() ? QString() : folder.filePath(relativePath);

        const std::optional<QString> what = raisedWhat([&] { StorageImpl storage(path); });

        QCOMPARE(what, std::optional<QString>(expectedWhat.arg(folder.path())));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"blocker", "existing"}));
    }

    void createsMissingFoldersAndKeepsThePath()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a/b c/corvan.db"));

        StorageImpl storage(path);

        QCOMPARE(storage.databaseFilePathName(), path);
        QVERIFY(QFileInfo(path).isFile());
    }

    // A second start on the same file finds everything in place and changes nothing.
    void reopeningChangesNothing()
    {
        StorageFixture fixture;
        const QStringList schema = committedRows(fixture.path, schemaSql);
        fixture.storage.reset();

        StorageImpl reopened(fixture.path);

        QCOMPARE(committedRows(fixture.path, schemaSql), schema);
        QCOMPARE(schema.first(),
                 "table|ID_COUNTER|CREATE TABLE ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)");
    }
};

QTEST_GUILESS_MAIN(StorageImplTest)
#include "StorageImplTest.moc"
