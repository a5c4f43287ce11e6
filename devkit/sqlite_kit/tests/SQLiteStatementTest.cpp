/*
 * Exercises SQLiteStatement directly against a scratch database: binding and reading back values
 * of five types, walking rows, exec, reset, and the failures of binding, stepping and finalizing.
 * The tables hold their values as QVariant, and bindVariant and readVariant turn the type of such
 * a value into a call of the matching overload, so one test body covers them all. Raised failures
 * are examined through failureOf, logged ones through LogCapture.
 */
#include "KitFixture.h"
#include "LogCapture.h"
#include "SQLiteStatement.h"

#include <QTest>

#include <limits>

namespace {

// Binds the value with the overload of its type.
void bindVariant(SQLiteStatement *statement, int index, const QVariant &value)
{
    // Int and LongLong stay apart although both store an integer, because they reach different
    // bind overloads. A new type in the tables needs a case here and in readVariant.
    switch (value.typeId()) {
    case QMetaType::Int:
        statement->bind(index, value.toInt());
        break;
    case QMetaType::LongLong:
        statement->bind(index, value.toLongLong());
        break;
    case QMetaType::Bool:
        statement->bind(index, value.toBool());
        break;
    case QMetaType::QString:
        statement->bind(index, value.toString());
        break;
    case QMetaType::QByteArray:
        statement->bind(index, value.toByteArray());
        break;
    default:
        QFAIL("unexpected value type");
    }
}

// Reads the column with the overload of the expected value's type, starting
// from a value the read has to overwrite.
QVariant readVariant(const SQLiteStatement &statement, int index, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int: {
        // The starting values differ from the defaults 0, false and empty, so a read that leaves
        // its target untouched shows up when a default is expected.
        int value = 7;
        statement.column(index, &value);
        return value;
    }
    case QMetaType::LongLong: {
        qint64 value = 7;
        statement.column(index, &value);
        return value;
    }
    case QMetaType::Bool: {
        bool value = true;
        statement.column(index, &value);
        return value;
    }
    case QMetaType::QString: {
        QString value = QStringLiteral("stale");
        statement.column(index, &value);
        return value;
    }
    case QMetaType::QByteArray: {
        QByteArray value = "stale";
        statement.column(index, &value);
        return value;
    }
    default:
        // An invalid QVariant equals none of the expected values, so a type without a case fails
        // the comparison.
        return QVariant();
    }
}

// What the database holds for a bound value: integers as their number,
// texts as their UTF-8 bytes, blobs as they are.
QByteArray storedBytes(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        // Takes both integer types, as an int widens to 64 bits without loss. The decimal digits
        // are what SQLite yields when it casts an integer to a blob.
        return QByteArray::number(value.toLongLong());
    }
}

// The 256 bytes from 0 to 255 in order. The leading zero byte exposes code that treats a blob as a
// zero-terminated string.
QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

// In these tests the statements are declared after the ScratchDatabase they use. Locals are
// destroyed in reverse order, so the statements are finalized before the connection closes; keep
// that order in new tests.
class SQLiteStatementTest : public QObject
{
    Q_OBJECT

private slots:
    void boundValuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("storedType");

        // The limits of both integer types expose a value that is narrowed or loses its sign on
        // the way in or out.
        QTest::newRow("int minimum") << QVariant(std::numeric_limits<int>::min()) << "integer";
        QTest::newRow("int maximum") << QVariant(std::numeric_limits<int>::max()) << "integer";
        QTest::newRow("int zero") << QVariant(0) << "integer";
        QTest::newRow("int64 minimum") << QVariant(std::numeric_limits<qint64>::min()) << "integer";
        QTest::newRow("int64 maximum") << QVariant(std::numeric_limits<qint64>::max()) << "integer";
        // This is 2^40 + 5, or 1099511627781. Cut to its low 32 bits it would read back as 5.
        QTest::newRow("int64 beyond 32 bits") << QVariant(qint64(1) << 40 | 5) << "integer";
        QTest::newRow("bool true") << QVariant(true) << "integer";
        QTest::newRow("bool false") << QVariant(false) << "integer";
        // A null QString has to be stored as text of length zero, not as SQL NULL, for which
        // typeof would answer "null".
        QTest::newRow("null string is empty text") << QVariant(QString()) << "text";
        QTest::newRow("empty string") << QVariant(QStringLiteral("")) << "text";
        QTest::newRow("ascii string") << QVariant(QStringLiteral("room 1")) << "text";
        QTest::newRow("string beyond latin-1")
            << QVariant(QString::fromUtf8("gr\u00fc\u00df \u20ac \U0001F600 \u4e2d")) << "text";
        // The length 3 is given explicitly, because the literal would otherwise end at the NUL. A
        // bind or read that stops there would yield "a" instead of three characters.
        QTest::newRow("string with NUL") << QVariant(QString::fromUtf8("a\0b", 3)) << "text";
        // A bound value is never parsed as SQL, so the quote and the DROP come back as plain
        // characters.
        QTest::newRow("SQL in a string stays text") << QVariant(QStringLiteral("x'); DROP TABLE t; --")) << "text";
        // The same rule for blobs: a null QByteArray is stored as a blob without bytes, not as
        // NULL.
        QTest::newRow("null byte array is empty blob") << QVariant(QByteArray()) << "blob";
        QTest::newRow("empty byte array") << QVariant(QByteArray("")) << "blob";
        QTest::newRow("zero bytes") << QVariant(QByteArray("\0\0\x01\0", 4)) << "blob";
        QTest::newRow("every byte value") << QVariant(everyByteValue()) << "blob";
        // 256 bytes repeated 4096 times give 1048576 bytes.
        QTest::newRow("one mebibyte") << QVariant(everyByteValue().repeated(4096)) << "blob";
    }

    void boundValuesRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, storedType);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        // The column has no declared type, so SQLite converts nothing on insert and typeof reports
        // the storage class chosen by the bind.
        database->exec(QStringLiteral("CREATE TABLE t (v)"));

        SQLiteStatement insert(QStringLiteral("INSERT INTO t (v) VALUES (?)"), database);
        bindVariant(&insert, 1, value);
        insert.exec();

        // The value is read in three ways: through the matching overload, as its storage class and
        // as raw bytes. The round trip alone would miss an error that bind and column make in
        // opposite directions.
        SQLiteStatement select(QStringLiteral("SELECT v, typeof(v), CAST(v AS BLOB) FROM t"), database);
        QVERIFY(select.nextRow());
        QCOMPARE(readVariant(select, 0, value.metaType()), value);
        QString type;
        select.column(1, &type);
        QCOMPARE(type, storedType);
        QByteArray stored;
        select.column(2, &stored);
        QCOMPARE(stored, storedBytes(value));
        QVERIFY(!select.nextRow());
    }

    void missingValuesReadAsDefaults_data()
    {
        QTest::addColumn<int>("columnIndex");
        QTest::addColumn<QVariant>("expected");

        // One default for each of the five types that readVariant handles; the loop turns each
        // into two rows.
        const QList<QVariant> defaults{QVariant(qint64(0)), QVariant(0), QVariant(false), QVariant(QByteArray()),
                                       QVariant(QString())};
        for (const QVariant &value : defaults) {
            const QByteArray type = value.metaType().name();
            QTest::newRow("NULL as " + type) << 0 << value;
            // SELECT NULL has a single column, number 0, so index 1 lies just past the end.
            QTest::newRow("past the last column as " + type) << 1 << value;
        }
    }

    void missingValuesReadAsDefaults()
    {
        QFETCH(int, columnIndex);
        QFETCH(QVariant, expected);
        ScratchDatabase scratch;

        SQLiteStatement select(QStringLiteral("SELECT NULL"), scratch.database.get());
        // Columns can be read only while the statement stands on a row, hence the step first.
        QVERIFY(select.nextRow());

        const QVariant read = readVariant(select, columnIndex, expected.metaType());
        QCOMPARE(read, expected);
    }

    void nextRowWalksEveryRowThenStops_data()
    {
        QTest::addColumn<int>("rowCount");

        QTest::newRow("no rows") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("several rows") << 5;
    }

    void nextRowWalksEveryRowThenStops()
    {
        QFETCH(int, rowCount);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("CREATE TABLE t (v INTEGER)"));
        SQLiteStatement insert(QStringLiteral("INSERT INTO t (v) VALUES (?)"), database);
        for (int i = 0; i < rowCount; ++i) {
            // With five rows this stores 0, 10, 20, 30 and 40.
            insert.bind(1, i * 10);
            // A statement without rows is done at its first step.
            QVERIFY(!insert.nextRow());
            // SQLite refuses to bind to a statement that has been stepped and not reset, so
            // without this the second pass would fail at its bind.
            insert.reset();
        }

        SQLiteStatement select(QStringLiteral("SELECT v FROM t ORDER BY v"), database);
        QList<int> read;
        while (select.nextRow()) {
            // No stored value is negative, so a -1 in the list would mean that the read wrote
            // nothing.
            int value = -1;
            select.column(0, &value);
            read.append(value);
        }

        QList<int> expected;
        for (int i = 0; i < rowCount; ++i)
            expected.append(i * 10);
        QCOMPARE(read, expected);
    }

    void execExpectsNoRow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("raises");

        QTest::newRow("write") << "INSERT INTO t (v) VALUES (1)" << false;
        QTest::newRow("select without rows") << "SELECT v FROM t WHERE v > 100" << false;
        // A row is a normal outcome for SQLite, but exec treats it as a failure: it is meant for
        // statements that return none.
        QTest::newRow("select with a row") << "SELECT 1" << true;
    }

    void execExpectsNoRow()
    {
        QFETCH(QString, sql);
        QFETCH(bool, raises);
        ScratchDatabase scratch;
        scratch.database->exec(QStringLiteral("CREATE TABLE t (v INTEGER)"));
        SQLiteStatement statement(sql, scratch.database.get());

        const auto failure = failureOf([&] { statement.exec(); });

        QCOMPARE(bool(failure), raises);
        if (failure) {
            QCOMPARE(failure->label, "SQLiteStatement::exec");
            QVERIFY(failure->line > 0);
            // The text is empty because no SQLite error lies behind this failure; label and line
            // are all there is to go by.
            QCOMPARE(failure->what, QString());
        }
    }

    void bindOutsideTheMarksRaises_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("value");

        // Marks count from 1, so for the two marks of the statement below 0 and 3 are the nearest
        // indexes outside the range.
        for (int index : {0, 3}) {
            const QByteArray at = " at " + QByteArray::number(index);
            QTest::newRow("int" + at) << index << QVariant(1);
            QTest::newRow("int64" + at) << index << QVariant(qint64(1));
            QTest::newRow("bool" + at) << index << QVariant(true);
            QTest::newRow("string" + at) << index << QVariant(QStringLiteral("x"));
            QTest::newRow("byte array" + at) << index << QVariant(QByteArray("x"));
        }
    }

    void bindOutsideTheMarksRaises()
    {
        QFETCH(int, index);
        QFETCH(QVariant, value);
        ScratchDatabase scratch;
        SQLiteStatement statement(QStringLiteral("SELECT ?, ?"), scratch.database.get());

        // The index is rejected by the bind itself, before the statement is ever stepped.
        const auto failure = failureOf([&] { bindVariant(&statement, index, value); });

        QVERIFY(failure);
        QCOMPARE(failure->label, "SQLiteStatement::bind");
        QVERIFY(failure->line > 0);
        QCOMPARE(failure->what, "column index out of range");
    }

    void resetStartsTheStatementOver()
    {
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)"));
        SQLiteStatement select(QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v"), database);

        select.bind(1, 2);
        QVERIFY(select.nextRow());
        // The cursor stands on the row with value 2 here. After the reset the lower bound becomes
        // 1 and the walk yields 1, 2, 3; going on from the old position would give just 3.
        select.reset();
        select.bind(1, 1);
        QList<int> read;
        while (select.nextRow()) {
            int value = 0;
            select.column(0, &value);
            read.append(value);
        }

        QCOMPARE(read, (QList<int>{1, 2, 3}));
    }

    // A failed step raises; the reset after it reports the same failure and
    // leaves the statement ready for the next values.
    void constraintViolation_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");

        // The table holds the row (1, 'first'). Id 1 repeats the key, the name 'first' repeats the
        // unique text although id 2 is free, and -1 breaks the check id > 0.
        QTest::newRow("duplicate key by exec") << "exec" << qint64(1) << "other";
        QTest::newRow("duplicate key by nextRow") << "nextRow" << qint64(1) << "other";
        QTest::newRow("duplicate unique text by exec") << "exec" << qint64(2) << "first";
        QTest::newRow("check by nextRow") << "nextRow" << qint64(-1) << "other";
    }

    void constraintViolation()
    {
        QFETCH(QString, step);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        ScratchDatabase scratch;
        SQLiteDatabase *database = scratch.database.get();
        database->exec(QStringLiteral(
            "CREATE TABLE t (id INTEGER PRIMARY KEY CHECK (id > 0), name TEXT UNIQUE);"
            "INSERT INTO t VALUES (1, 'first')"));
        SQLiteStatement insert(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"), database);

        insert.bind(1, id);
        insert.bind(2, name);
        const auto stepFailure = failureOf([&] {
            // Both ways of stepping must raise, each under its own label, which is why the
            // expected label is built from the step name.
            if (step == QLatin1String("exec"))
                insert.exec();
            else
                insert.nextRow();
        });
        // Caught like the step, because sqlite3_reset returns the error of the last step again
        // even though the statement is reset.
        const auto resetFailure = failureOf([&] { insert.reset(); });

        QVERIFY(stepFailure);
        QCOMPARE(stepFailure->label, "SQLiteStatement::" + step);
        QVERIFY(stepFailure->line > 0);
        QCOMPARE(stepFailure->what, "constraint failed");
        QVERIFY(resetFailure);
        QCOMPARE(resetFailure->label, "SQLiteStatement::reset");
        QVERIFY(resetFailure->line > 0);
        QCOMPARE(resetFailure->what, "constraint failed");

        // A reset keeps the bound values, so both marks are bound anew; otherwise the rejected id
        // or name would be used again.
        insert.bind(1, qint64(7));
        insert.bind(2, QStringLiteral("seventh"));
        insert.exec();
        // The inner query sorts by id and the outer one joins the names into one text, so a single
        // comparison shows that the rejected row left nothing behind and the later one arrived.
        SQLiteStatement select(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM t ORDER BY id)"),
                               database);
        QVERIFY(select.nextRow());
        QString names;
        select.column(0, &names);
        QCOMPARE(names, "first,seventh");
    }

    // Finalizing reports the failure of the last step again; it is logged, not raised.
    void finalizeFailureIsLogged_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QStringList>("logLines");

        // Id 1 is already in the table, so inserting 2 succeeds and inserting 1 violates the key.
        QTest::newRow("last step succeeded") << qint64(2) << QStringList();
        QTest::newRow("last step failed") << qint64(1) << QStringList{"critical \"constraint failed\""};
    }

    void finalizeFailureIsLogged()
    {
        QFETCH(qint64, id);
        QFETCH(QStringList, logLines);
        ScratchDatabase scratch;
        scratch.database->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY); INSERT INTO t VALUES (1)"));
        // Held by pointer so that the test can pick the moment at which the statement is
        // finalized.
        auto insert = std::make_unique<SQLiteStatement>(QStringLiteral("INSERT INTO t VALUES (?)"),
                                                        scratch.database.get());
        insert->bind(1, id);
        (void)failureOf([&] { insert->exec(); });

        QStringList logged;
        {
            // Starts after the failing exec, so the captured lines come from the destruction of
            // the statement and the database alone.
            LogCapture capture;
            // This is the reset of the unique_ptr, which destroys the statement, not
            // SQLiteStatement::reset, which would raise. It comes before the database is
            // destroyed, so that closing finds no open statement and adds no line of its own.
            insert.reset();
            scratch.database.reset();
            logged = capture.lines();
        }

        QCOMPARE(logged, logLines);
    }
};

QTEST_GUILESS_MAIN(SQLiteStatementTest)
#include "SQLiteStatementTest.moc"
