/*
 * Checks that FlatSet keeps its values sorted and free of duplicates, whether they come from a
 * list, an initializer list or a later insert. Most cases are rows holding a start list, one
 * operation written as text, and the list expected afterwards. The remaining tests use a small
 * ordered struct as the element type and check that a copy does not follow its source.
 */
#include "FlatSet.h"

#include <QTest>

namespace {

// Stands in for a one-byte enumeration class: ordered by its stored number.
struct Status
{
    qint8 value;
    friend auto operator<=>(const Status &, const Status &) = default;
};

constexpr Status Backlog{1};
constexpr Status Done{4};

} // namespace

class FlatSetTest : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        QTest::addColumn<QList<qint64>>("initial");
        QTest::addColumn<QString>("operation"); // "+n" inserts, "-n" removes
        // Compared only in rows that remove; for inserts and the empty operation the value is a
        // filler.
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QList<qint64>>("expected");
        // With an empty operation only the constructor is tested: 5, 1, 5, 3 must become 1, 3, 5.
        QTest::newRow("normalised") << QList<qint64>{5, 1, 5, 3} << "" << false << QList<qint64>{1, 3, 5};
        QTest::newRow("insert inside") << QList<qint64>{1, 3, 5} << "+4" << false << QList<qint64>{1, 3, 4, 5};
        QTest::newRow("insert present last") << QList<qint64>{1, 3, 5} << "+5" << false << QList<qint64>{1, 3, 5};
        QTest::newRow("insert present inside") << QList<qint64>{1, 3, 5} << "+3" << false << QList<qint64>{1, 3, 5};
        // Only the first character is the operation, so "+-7" inserts -7.
        QTest::newRow("insert first") << QList<qint64>{1, 3} << "+-7" << false << QList<qint64>{-7, 1, 3};
        QTest::newRow("insert into empty") << QList<qint64>{} << "+2" << false << QList<qint64>{2};
        QTest::newRow("append greater") << QList<qint64>{1, 3} << "+9" << false << QList<qint64>{1, 3, 9};
        QTest::newRow("remove absent") << QList<qint64>{1, 3, 5} << "-2" << false << QList<qint64>{1, 3, 5};
        QTest::newRow("remove past end") << QList<qint64>{1, 3, 5} << "-6" << false << QList<qint64>{1, 3, 5};
        QTest::newRow("remove present") << QList<qint64>{1, 3, 5} << "-3" << true << QList<qint64>{1, 5};
        QTest::newRow("remove from empty") << QList<qint64>{} << "-3" << false << QList<qint64>{};
    }

    void operations()
    {
        QFETCH(QList<qint64>, initial);
        QFETCH(QString, operation);
        QFETCH(bool, removed);
        QFETCH(QList<qint64>, expected);
        FlatSet<qint64> set(initial);
        if (operation.startsWith(QLatin1Char('+')))
            set.insert(operation.mid(1).toLongLong());
        else if (operation.startsWith(QLatin1Char('-')))
            QCOMPARE(set.remove(operation.mid(1).toLongLong()), removed);
        QCOMPARE(set.list(), expected);
    }

    void enumerationValues()
    {
        const FlatSet<Status> set{Done, Backlog, Done};
        QCOMPARE(set.list().size(), 2);
        QVERIFY(set.list().at(0) == Backlog);
        QVERIFY(set.list().at(1) == Done);
        QVERIFY(set.contains(Done));
        // 2 lies between the stored 1 and 4. A lookup that stops at the first value not less than
        // 2 lands on Done and must still test for equality.
        QVERIFY(!set.contains(Status{2}));
    }

    void copiesAreIndependent()
    {
        FlatSet<qint64> a{1, 2};
        // The copy is made before the insert; if the two sets shared their values, 3 would show up
        // in b as well.
        const FlatSet<qint64> b = a;
        a.insert(3);
        QCOMPARE(b.list(), (QList<qint64>{1, 2}));
    }
};

QTEST_GUILESS_MAIN(FlatSetTest)
#include "FlatSetTest.moc"
