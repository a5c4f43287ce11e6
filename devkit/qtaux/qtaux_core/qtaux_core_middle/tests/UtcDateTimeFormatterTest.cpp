/*
 * Checks that UTC millisecond stamps become English text whatever time zone and default locale the
 * process has. initTestCase() runs before the other slots and sets a foreign zone and a German
 * locale, so a formatter that leaned on either would fail. Each _data slot supplies the rows for
 * the test slot of the same name.
 */
#include "TimeRange.h"
#include "UtcDateTimeFormatter.h"

#include <QLocale>
#include <QTest>

#include <ctime>

class UtcDateTimeFormatterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Neither the local zone nor the default locale may show in the texts.
        qputenv("TZ", "XST-03:30");
        // POSIX counts TZ offsets westward, so -03:30 means three and a half hours ahead of UTC;
        // tzset() makes the C library take up the new value.
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void format_data()
    {
        QTest::addColumn<qint64>("utcMillis");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch") << qint64(0) << "yyyy-MM-dd HH:mm:ss.zzz" << "1970-01-01 00:00:00.000";
        // The stamp is 14:03:09 UTC; the test zone would show 17:33:09, and the German locale
        // Sonntag and Januar.
        QTest::newRow("english names") << qint64(1736085789000) << "dddd, MMMM d, yyyy HH:mm:ss"
                                       << "Sunday, January 5, 2025 14:03:09";
        // In C++ -1 / 1000 is 0, so a careless split into seconds and milliseconds would land in
        // 1970 instead of 1969.
        QTest::newRow("before the epoch") << qint64(-1) << "MMM d, yyyy HH:mm:ss.zzz" << "Dec 31, 1969 23:59:59.999";
    }

    void format()
    {
        QFETCH(qint64, utcMillis);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(UtcDateTimeFormatter::format(utcMillis, format), text);
    }

    void toDateTimeIsUtc()
    {
        const QDateTime dateTime = UtcDateTimeFormatter::toDateTime(1738368000000);
        QCOMPARE(dateTime.offsetFromUtc(), 0);
        QCOMPARE(dateTime.toMSecsSinceEpoch(), 1738368000000);
        // Midnight UTC is 03:30 in the test zone, so a local time would be noticed here.
        QCOMPARE(dateTime.time(), QTime(0, 0));
    }

    void timeRangeText_data()
    {
        QTest::addColumn<TimeRange>("range");
        QTest::addColumn<QString>("text");
        QTest::newRow("range") << TimeRange(1736085789000, 1738368000000)
                               << "Jan 5, 2025 14:03:09 - Feb 1, 2025 00:00:00";
        QTest::newRow("null") << TimeRange() << "Jan 1, 1970 00:00:00 - Jan 1, 1970 00:00:00";
    }

    void timeRangeText()
    {
        QFETCH(TimeRange, range);
        QFETCH(QString, text);
        QCOMPARE(range.toString(), text);
    }

    void timeRangeNullState()
    {
        QVERIFY(TimeRange().m_isNull);
        const TimeRange range(5, 9);
        QVERIFY(!range.m_isNull);
        QCOMPARE(range.m_startUtcMillis, 5);
        QCOMPARE(range.m_endUtcMillis, 9);
    }
};

QTEST_GUILESS_MAIN(UtcDateTimeFormatterTest)
#include "UtcDateTimeFormatterTest.moc"
