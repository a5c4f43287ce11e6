#include "SQLiteStatement.h"
#include "StorageFixture.h"
#include "TurnFixture.h"

#include <QTest>

#include <type_traits>

// Only constant texts reach the cache: nothing built at run time converts.
static_assert(!std::is_constructible_v<SqlText, const char *>);
static_assert(!std::is_constructible_v<SqlText, QString>);
static_assert(!std::is_constructible_v<SqlText, QByteArray>);
static_assert(SqlText("SELECT v FROM t").isSelect());
static_assert(!SqlText("SELECTED").isSelect());

namespace {

// Exactly the texts that begin with "SELECT " (capitals, one blank) are reads.
constexpr SqlText sqlStatementCacheTexts[] = {
    "SELECT v FROM t",
    "select v from t",
    "SELECT\tv FROM t",
    " SELECT v FROM t",
    "WITH x AS (SELECT 1) SELECT * FROM x",
    "INSERT INTO t (v) VALUES (1)",
    "UPDATE t SET v = 2",
    "DELETE FROM t",
};

constexpr SqlText sqlStatementCacheBadText{"SELECT nope FROM t"};

} // namespace

class SqlStatementCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyReadsStayOutsideTheTransaction_data()
    {
        QTest::addColumn<int>("textIndex");
        QTest::addColumn<bool>("opensTransaction");

        for (int i = 0; i < int(std::size(sqlStatementCacheTexts)); ++i) {
            const SqlText &text = sqlStatementCacheTexts[i];
            QTest::newRow(text.text()) << i << (i != 0);
        }
    }

    void onlyReadsStayOutsideTheTransaction()
    {
        QFETCH(int, textIndex);
        QFETCH(bool, opensTransaction);
        TurnFixture fixture;

        SQLiteStatement *statement = fixture.cache->statement(sqlStatementCacheTexts[textIndex]);

        QVERIFY(statement);
        QCOMPARE(!fixture.database->isAutocommit(), opensTransaction);
    }

    // One statement per text for the life of the cache; a text that does not
    // prepare raises every time and leaves nothing behind.
    void preparesEachTextOnce()
    {
        TurnFixture fixture;
        SQLiteStatement *first = fixture.cache->statement(sqlStatementCacheTexts[0]);
        SQLiteStatement *other = fixture.cache->statement(sqlStatementCacheTexts[1]);

        QCOMPARE(fixture.cache->statement(sqlStatementCacheTexts[0]), first);
        QVERIFY(other != first);
        for (int attempt = 0; attempt < 2; ++attempt) {
            QCOMPARE(raisedWhat([&] { fixture.cache->statement(sqlStatementCacheBadText); }),
                     std::optional<QString>("SQL logic error; SELECT nope FROM t"));
        }
    }
};

QTEST_GUILESS_MAIN(SqlStatementCacheTest)
#include "SqlStatementCacheTest.moc"
