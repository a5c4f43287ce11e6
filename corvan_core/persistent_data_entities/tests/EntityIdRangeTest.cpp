/*
 * Checks which ids an EntityIdRange contains, with both ends counted as inside, and how a range
 * prints.
 */
#include "EntityIdRange.h"

#include <QTest>

Q_DECLARE_METATYPE(EntityIdRange)

class EntityIdRangeTest : public QObject
{
    Q_OBJECT

private slots:
    void contains_data()
    {
        QTest::addColumn<EntityIdRange>("range");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("expected");
        const EntityIdRange range(5, 9);
        QTest::newRow("first") << range << qint64(5) << true;
        QTest::newRow("last") << range << qint64(9) << true;
        QTest::newRow("inside") << range << qint64(7) << true;
        QTest::newRow("below") << range << qint64(4) << false;
        QTest::newRow("above") << range << qint64(10) << false;
        QTest::newRow("single id") << EntityIdRange(3, 3) << qint64(3) << true;
        // No id is both at least 9 and at most 5, so a reversed range contains nothing. Its ends
        // are not swapped.
        QTest::newRow("reversed range") << EntityIdRange(9, 5) << qint64(7) << false;
        // Being null does not make the range empty: id 0 still counts as inside, so a caller who
        // cares has to test for null separately.
        QTest::newRow("null range holds 0") << EntityIdRange() << qint64(0) << true;
        QTest::newRow("null range, 1") << EntityIdRange() << qint64(1) << false;
    }

    void contains()
    {
        QFETCH(EntityIdRange, range);
        QFETCH(qint64, id);
        QFETCH(bool, expected);
        QCOMPARE(range.contains(id), expected);
    }

    void debugText_data()
    {
        QTest::addColumn<EntityIdRange>("range");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << EntityIdRange() << "EntityIdRange[Null]";
        QTest::newRow("range") << EntityIdRange(5, 9) << "EntityIdRange[5..9]";
        // Ends of 0 that were given explicitly print as a range, so null is a state of its own and
        // cannot be told from the ends.
        QTest::newRow("zeros, not null") << EntityIdRange(0, 0) << "EntityIdRange[0..0]";
        QTest::newRow("negative") << EntityIdRange(-3, -1) << "EntityIdRange[-3..-1]";
    }

    void debugText()
    {
        QFETCH(EntityIdRange, range);
        QFETCH(QString, expected);
        QCOMPARE(range.toString(), expected);
    }
};

QTEST_GUILESS_MAIN(EntityIdRangeTest)
#include "EntityIdRangeTest.moc"
