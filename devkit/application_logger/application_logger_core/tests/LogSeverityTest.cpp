/*
 * Checks how LogSeverity turns an integer into a name, for the five known values and for two
 * outside them. Each test with a _data partner runs once per row, with the row's columns read back
 * by QFETCH.
 */
#include "LogSeverity.h"

#include <QTest>

class LogSeverityTest : public QObject
{
    Q_OBJECT

private slots:
    void name_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("fatal") << 0 << "Fatal";
        QTest::newRow("critical") << 1 << "Critical";
        QTest::newRow("warning") << 2 << "Warning";
        QTest::newRow("info") << 3 << "Info";
        QTest::newRow("debug") << 4 << "Debug";
    }

    void name()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QCOMPARE(LogSeverity(value).name(), name);
    }

    void unexpectedValueIsLoggedAndPrinted_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("above") << 5;
        QTest::newRow("negative") << -1;
    }

    // The expected message must be registered before name() runs, since Qt Test matches messages
    // as they arrive and fails the test if this one never comes. For 5 the log holds the number in
    // quotes, while name() returns the bare text 5.
    void unexpectedValueIsLoggedAndPrinted()
    {
        QFETCH(int, value);
        const QString text = QString::number(value);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Unexpected m_value: \"%1\"").arg(text)));
        QCOMPARE(LogSeverity(value).name(), text);
    }

    void defaultIsCritical() { QCOMPARE(LogSeverity().value(), int(LogSeverity::Critical)); }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(LogSeverityTest)
#include "LogSeverityTest.moc"
