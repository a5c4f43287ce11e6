/*
 * Checks that a DataLayerException can be caught as std::exception and still gives its details.
 * what() returns only the error text in UTF-8, while toString() puts the place in front of it.
 */
#include "DataLayerException.h"

#include <QTest>

class DataLayerExceptionTest : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("usual") << "UserDao::load:42" << "no such table" << "DataLayerException at UserDao::load:42 - no such table";
        // An empty place is not left out, so two spaces stand before the dash.
        QTest::newRow("empty where") << "" << "boom" << "DataLayerException at  - boom";
        QTest::newRow("non-ascii") << "a:1" << QString::fromUtf8("gr\u00fc\u00df") << QString::fromUtf8("DataLayerException at a:1 - gr\u00fc\u00df");
    }

    void texts()
    {
        QFETCH(QString, where);
        QFETCH(QString, what);
        QFETCH(QString, text);
        try {
            throw DataLayerException(where, what);
        } catch (const std::exception &caught) {
            QCOMPARE(QByteArray(caught.what()), what.toUtf8());
            const auto *exception = dynamic_cast<const DataLayerException *>(&caught);
            QVERIFY(exception);
            // The copy must carry both texts itself, as an exception may be copied while it is
            // thrown or stored.
            const DataLayerException copy = *exception;
            QCOMPARE(copy.where(), where);
            QCOMPARE(copy.toString(), text);
        }
    }
};

QTEST_GUILESS_MAIN(DataLayerExceptionTest)
#include "DataLayerExceptionTest.moc"
