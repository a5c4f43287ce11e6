/*
 * Pins the text of durations: from the largest unit in use down to milliseconds, with zero units
 * in between kept, and empty text for zero.
 */
#include "DurationFormatter.h"

#include <QTest>

class DurationFormatterTest : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "";
        QTest::newRow("millis only") << qint64(5) << "5z";
        QTest::newRow("one second") << qint64(1000) << "1s:0z";
        // 60000 + 1000 + 1 milliseconds.
        QTest::newRow("every unit below a day") << qint64(61001) << "1m:1s:1z";
        QTest::newRow("one hour") << qint64(3600000) << "1h:0m:0s:0z";
        QTest::newRow("one day") << qint64(86400000) << "1d:0h:0m:0s:0z";
        QTest::newRow("one of each") << qint64(90061001) << "1d:1h:1m:1s:1z";
        QTest::newRow("no leading zeros") << qint64(86399999) << "23h:59m:59s:999z";
        // The sign stands once, in front of the whole text, not at each unit.
        QTest::newRow("negative") << qint64(-1500) << "-1s:500z";
        // The magnitude, 2^63, does not fit in qint64, so the units cannot be taken from a plainly
        // negated value.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-106751991167d:7h:12m:55s:808z";
    }

    void format()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(DurationFormatter::format(milliseconds), text);
    }
};

QTEST_GUILESS_MAIN(DurationFormatterTest)
#include "DurationFormatterTest.moc"
