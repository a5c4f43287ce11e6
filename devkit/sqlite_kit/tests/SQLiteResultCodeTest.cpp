/*
 * Checks how SQLiteResultCode sorts SQLite's numeric codes into errors and normal outcomes, and
 * which text it gives for them. A single table drives a single test that needs no database.
 */
#include "SQLiteResultCode.h"

#include <QTest>

class SQLiteResultCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void errorTestAndText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("errorText");

        // The codes 0, 100 and 101 report success, a row and the end of a statement, so they carry
        // no text.
        QTest::newRow("ok") << 0 << false << QString();
        QTest::newRow("row") << 100 << false << QString();
        QTest::newRow("done") << 101 << false << QString();
        QTest::newRow("generic error") << 1 << true << "SQL logic error";
        QTest::newRow("busy") << 5 << true << "database is locked";
        QTest::newRow("constraint") << 19 << true << "constraint failed";
        // Extended codes carry the generic text of their primary code.
        QTest::newRow("unique constraint, extended") << 2067 << true << "constraint failed";
        // The low byte holds the primary code: 1038 is 4 * 256 + 14, and 2067 above is 8 * 256 +
        // 19, the plain constraint code.
        QTest::newRow("cannot open, extended") << 1038 << true << "unable to open database file";
        QTest::newRow("misuse") << 21 << true << "bad parameter or other API misuse";
        QTest::newRow("range") << 25 << true << "column index out of range";
    }

    void errorTestAndText()
    {
        QFETCH(int, code);
        QFETCH(bool, isError);
        QFETCH(QString, errorText);

        const SQLiteResultCode resultCode(code);
        // An extended code must come back whole, not cut to its primary code.
        QCOMPARE(resultCode.code(), code);
        QCOMPARE(resultCode.isError(), isError);
        QCOMPARE(resultCode.errorText(), errorText);
    }
};

QTEST_GUILESS_MAIN(SQLiteResultCodeTest)
#include "SQLiteResultCodeTest.moc"
