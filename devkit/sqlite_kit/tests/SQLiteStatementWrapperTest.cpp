/*
 * Exercises a cursor that binds, steps and reads an SQL statement by position, in both its forms:
 * built from text and a database it owns its statement, built on an SQLiteStatement it borrows one
 * that outlives it. Each test works on its own ScratchDatabase, fills a table and then drives
 * cursors through bind, nextRow or exec, and the column reads. What happens when a cursor ends is
 * part of what is checked, so the inner braces matter: they fix the moment a cursor is destroyed
 * relative to the next cursor, the closing of the database or the reading of the log.
 */
#include "KitFixture.h"
#include "LogCapture.h"
#include "SQLiteStatement.h"
#include "SQLiteStatementWrapper.h"

#include <QTest>

#include <limits>

namespace {

// The columns stand in the order of Row's fields, since insert() and readAll() go by position; a
// new column needs a change in both and another mark in insertRow.
const char createTable[] = "CREATE TABLE t (id INTEGER PRIMARY KEY, small INTEGER, flag INTEGER, data BLOB, name TEXT)";
const char insertRow[] = "INSERT INTO t (id, small, flag, data, name) VALUES (?, ?, ?, ?, ?)";

struct Row
{
    qint64 id;
    int small;
    bool flag;
    QByteArray data;
    QString name;

    // QByteArray and QString treat null and empty as equal, so the sample row with default values
    // matches whichever of the two comes back.
    bool operator==(const Row &) const = default;
};

// QTest finds this by argument-dependent lookup to print rows that differ, and frees the returned
// copy with delete[], hence qstrdup. The last two values go in through one arg() call, so a
// percent sign in the name is not taken for a place marker.
char *toString(const Row &row)
{
    return qstrdup(QStringLiteral("Row(%1, %2, %3, %4, %5)")
                       .arg(row.id)
                       .arg(row.small)
                       .arg(row.flag)
                       .arg(QString::fromLatin1(row.data.toHex()), row.name)
                       .toUtf8()
                       .constData());
}

// bind() takes no index, so these calls must follow the order of the marks in insertRow.
void insert(SQLiteStatementWrapper *cursor, const Row &row)
{
    cursor->bind(row.id);
    cursor->bind(row.small);
    cursor->bind(row.flag);
    cursor->bind(row.data);
    cursor->bind(row.name);
    cursor->exec();
}

// The column calls take no index either: the five reads must match the column order of SELECT *,
// and each nextRow() has to start again at the first column.
QList<Row> readAll(SQLiteStatementWrapper *cursor)
{
    QList<Row> rows;
    while (cursor->nextRow()) {
        Row row;
        row.id = cursor->columnInt64();
        row.small = cursor->columnInt();
        row.flag = cursor->columnBool();
        row.data = cursor->columnByteArray();
        row.name = cursor->columnString();
        rows.append(row);
    }
    return rows;
}

// Extremes of both integer widths, a blob with an embedded zero byte, a byte that is not valid
// UTF-8, and non-ASCII text. The values of small ascend (minimum, 0, 17) while the ids descend
// (maximum, 2, minimum), so ORDER BY small returns the list order and ordering by id would reverse
// it.
const QList<Row> sampleRows{
    {std::numeric_limits<qint64>::max(), std::numeric_limits<int>::min(), true, QByteArray("\0z", 2),
     QString::fromUtf8("\u00e4\u20ac")},
    {2, 0, false, QByteArray(), QString()},
    {std::numeric_limits<qint64>::min(), 17, true, QByteArray("\xff", 1), QStringLiteral("third")},
};

} // namespace

// QTest runs a slot once per row of the slot with the same name plus _data; the names given to
// QFETCH must match those of addColumn.
class SQLiteStatementWrapperTest : public QObject
{
    Q_OBJECT

private slots:
    // Binds follow the marks and every row is read from its first column,
    // whether the cursor owns its statement or borrows a long-lived one.
    void bindsAndReadsInOrder_data()
    {
        QTest::addColumn<bool>("cached");

        QTest::newRow("own statements") << false;
        QTest::newRow("long-lived statements") << true;
    }

    void bindsAndReadsInOrder()
    {
        QFETCH(bool, cached);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QString::fromLatin1(createTable));
        SQLiteStatement insertStatement(QString::fromLatin1(insertRow), database);
        SQLiteStatement selectStatement(QStringLiteral("SELECT * FROM t ORDER BY small"), database);

        // Every row gets a new cursor, so in the cached case the second and third ones must bind
        // from the first mark on a statement that has already run.
        for (const Row &row : sampleRows) {
            if (cached) {
                SQLiteStatementWrapper cursor(&insertStatement);
                insert(&cursor, row);
            } else {
                SQLiteStatementWrapper cursor(QString::fromLatin1(insertRow), database);
                insert(&cursor, row);
            }
        }
        QList<Row> read;
        if (cached) {
            SQLiteStatementWrapper cursor(&selectStatement);
            read = readAll(&cursor);
        } else {
            SQLiteStatementWrapper cursor(QStringLiteral("SELECT * FROM t ORDER BY small"), database);
            read = readAll(&cursor);
        }

        QCOMPARE(read, (QList<Row>{sampleRows[0], sampleRows[1], sampleRows[2]}));
    }

    // A cursor left in the middle of the rows hands the statement back ready
    // for the next call, which binds and reads from the start.
    void endedCursorLeavesLongLivedStatementReady()
    {
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)"));
        SQLiteStatement select(QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v"), database);

        {
            SQLiteStatementWrapper cursor(&select);
            cursor.bind(2);
            // Stops on 2 with 3 still unread, so the statement is in mid-result when the cursor
            // ends.
            QVERIFY(cursor.nextRow());
            QCOMPARE(cursor.columnInt(), 2);
        }
        QList<int> read;
        {
            SQLiteStatementWrapper cursor(&select);
            // Were the old binding or position kept, the result would lack 1 or start after 2.
            cursor.bind(1);
            while (cursor.nextRow())
                read.append(cursor.columnInt());
        }

        QCOMPARE(read, (QList<int>{1, 2, 3}));
        // Still prepared: the cursors never finalized it.
        QVERIFY(select.nextRow());
    }

    // A cursor opened while another one still walks the same long-lived
    // statement (a nested call reaching the same text) steps its own copy:
    // neither sees the other's bindings or position, and once both end the
    // long-lived statement serves the next cursor.
    void nestedCursorsNeverShareAStatement_data()
    {
        QTest::addColumn<int>("outerFrom");
        QTest::addColumn<int>("innerFrom");
        QTest::addColumn<QList<int>>("expected");

        // Each outer row, then what the inner cursor read while the outer one was open.
        QTest::newRow("same bindings") << 1 << 1 << QList<int>{1, 1, 2, 3, 2, 1, 2, 3, 3, 1, 2, 3};
        // The outer cursor reads 2, the inner one 3, then the outer one 3 and the inner one 3
        // again, which gives 2, 3, 3, 3.
        QTest::newRow("other bindings") << 2 << 3 << QList<int>{2, 3, 3, 3};
    }

    void nestedCursorsNeverShareAStatement()
    {
        QFETCH(int, outerFrom);
        QFETCH(int, innerFrom);
        QFETCH(QList<int>, expected);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)"));
        SQLiteStatement select(QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v"), database);

        QList<int> read;
        {
            SQLiteStatementWrapper outer(&select);
            outer.bind(outerFrom);
            while (outer.nextRow()) {
                read.append(outer.columnInt());
                // Made and destroyed within each pass, so the outer cursor steps on after an inner
                // one has run to its end and gone.
                SQLiteStatementWrapper inner(&select);
                inner.bind(innerFrom);
                while (inner.nextRow())
                    read.append(inner.columnInt());
            }
        }
        QCOMPARE(read, expected);

        // Only the row 3 satisfies v >= 3, so a second step must report the end; a leftover
        // binding of 1 or 2 would yield more rows.
        SQLiteStatementWrapper next(&select);
        next.bind(3);
        QVERIFY(next.nextRow());
        QCOMPARE(next.columnInt(), 3);
        QVERIFY(!next.nextRow());
    }

    // An own statement is finalized with its cursor, so the database closes cleanly.
    void ownStatementEndsWithItsCursor_data()
    {
        QTest::addColumn<int>("rowsRead");

        QTest::newRow("all rows read") << 3;
        QTest::newRow("left after the first row") << 1;
        QTest::newRow("never stepped") << 0;
    }

    void ownStatementEndsWithItsCursor()
    {
        QFETCH(int, rowsRead);
        ScratchDatabase scratch;
        scratch.database->exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)"));
        {
            SQLiteStatementWrapper cursor(QStringLiteral("SELECT v FROM t"), scratch.database.get());
            // Even three steps stop on the last row: only a fourth would report the end, so no
            // case here leaves a statement that has run out.
            for (int i = 0; i < rowsRead; ++i)
                QVERIFY(cursor.nextRow());
        }

        QStringList logged;
        {
            LogCapture capture;
            // The database is closed while the capture is active, so a complaint about a statement
            // still open would show up in the log.
            scratch.database.reset();
            logged = capture.lines();
        }

        QCOMPARE(logged, QStringList());
    }

    // A failed step reaches the caller as one exception; ending the cursor
    // adds no exception, and a long-lived statement stays usable.
    void failedStepRaisesOnce_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("byNextRow");
        QTest::addColumn<QStringList>("logLines");

        // Finalizing an own statement repeats the failure in the log.
        const QStringList finalizeLog{"critical \"constraint failed\""};
        QTest::newRow("long-lived, exec") << true << false << QStringList();
        QTest::newRow("long-lived, nextRow") << true << true << QStringList();
        QTest::newRow("own, exec") << false << false << finalizeLog;
        QTest::newRow("own, nextRow") << false << true << finalizeLog;
    }

    void failedStepRaisesOnce()
    {
        QFETCH(bool, cached);
        QFETCH(bool, byNextRow);
        QFETCH(QStringList, logLines);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("CREATE TABLE t (name TEXT UNIQUE); INSERT INTO t VALUES ('taken')"));
        const QString sql = QStringLiteral("INSERT INTO t (name) VALUES (?)");
        SQLiteStatement insertStatement(sql, database);

        std::optional<KitFailure> failure;
        QStringList logged;
        {
            LogCapture capture;
            {
                // The pointer lets one variable hold either form. Its scope closes before the log
                // is read, so lines written while the cursor ends are captured too.
                std::unique_ptr<SQLiteStatementWrapper> cursor = cached
                    ? std::make_unique<SQLiteStatementWrapper>(&insertStatement)
                    : std::make_unique<SQLiteStatementWrapper>(sql, database);
                cursor->bind(QStringLiteral("taken"));
                failure = failureOf([&] {
                    if (byNextRow)
                        cursor->nextRow();
                    else
                        cursor->exec();
                });
                // Ending the cursor here must not raise: that would end the process.
            }
            logged = capture.lines();
        }

        QVERIFY(failure);
        // The label names the method of the underlying statement, although the call went through
        // the cursor.
        QCOMPARE(failure->label, byNextRow ? "SQLiteStatement::nextRow" : "SQLiteStatement::exec");
        QVERIFY(failure->line > 0);
        QCOMPARE(failure->what, "constraint failed");
        QCOMPARE(logged, logLines);

        // A value that does not collide must go in through the same statement; an exception here
        // would fail the test.
        if (cached) {
            SQLiteStatementWrapper next(&insertStatement);
            next.bind(QStringLiteral("free"));
            next.exec();
        }
    }
};

// Runs with a QCoreApplication and no GUI. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(SQLiteStatementWrapperTest)
#include "SQLiteStatementWrapperTest.moc"
