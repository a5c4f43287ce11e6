/*
 * Checks that a part of a total is written as a percentage with two decimals, including totals of
 * zero and input that is not a number.
 */
#include "PercentageFormatter.h"

#include <QTest>

#include <cmath>

class PercentageFormatterTest : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("one third") << 1.0 << 3.0 << "33.33%";
        QTest::newRow("rounded up") << 2.0 << 3.0 << "66.67%";
        QTest::newRow("whole number") << 1.0 << 2.0 << "50.00%";
        QTest::newRow("one decimal") << 1.0 << 8.0 << "12.50%";
        QTest::newRow("all") << 1.0 << 1.0 << "100.00%";
        QTest::newRow("nothing") << 0.0 << 5.0 << "0.00%";
        QTest::newRow("negative rounds away from zero") << -1.0 << 3.0 << "-33.33%";
        QTest::newRow("small") << 1.0 << 10000.0 << "0.01%";
        // 1 / 30000 is 0.0033 percent, which two decimals round down to zero.
        QTest::newRow("below a hundredth") << 1.0 << 30000.0 << "0.00%";
        // A zero total has a fixed text with two leading zeros, which tells it apart from a real
        // result of zero, "0.00%".
        QTest::newRow("total zero") << 5.0 << 0.0 << "00.00%";
        QTest::newRow("total zero, part zero") << 0.0 << 0.0 << "00.00%";
        // A NaN part with a usable total reads like an ordinary zero.
        QTest::newRow("not a number") << std::nan("") << 1.0 << "0.00%";
    }

    void format()
    {
        QFETCH(double, part);
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(PercentageFormatter::format(part, total), text);
    }
};

QTEST_GUILESS_MAIN(PercentageFormatterTest)
#include "PercentageFormatterTest.moc"
