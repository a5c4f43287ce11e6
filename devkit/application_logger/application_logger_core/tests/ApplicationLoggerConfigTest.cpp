/*
 * Checks the configuration value type by itself, without a logger: its two ready-made states, the
 * clamping in the value constructor, and equality. The clamping and equality tests are
 * data-driven, so QTest runs the test function once for each row that its _data function adds. The
 * equality rows build on defaultConfig() and on the clamping, so a failure there can show up in
 * both places.
 */
#include "ApplicationLoggerConfig.h"

#include <QTest>

class ApplicationLoggerConfigTest : public QObject
{
    Q_OBJECT

private slots:
    // A default-constructed configuration is marked null and has both outputs off. Its limits stay
    // at 0, below what the value constructor would accept.
    void nullConfig()
    {
        const ApplicationLoggerConfig config;
        QVERIFY(config.m_isNull);
        QVERIFY(!config.m_consoleOutput);
        QVERIFY(!config.m_fileOutput);
        QCOMPARE(config.m_maxSeverity, LogSeverity(LogSeverity::Critical));
        QCOMPARE(config.m_maxFileSize, 0);
        QCOMPARE(config.m_maxFileCount, 0);
        QVERIFY(!config.m_filterEnabled);
        QVERIFY(config.m_filterText.isEmpty());
        QVERIFY(config.m_logsDirectoryPath.isEmpty());
    }

    // The default size limit, 1048576 bytes or 1 MiB, is also the lower bound that the value
    // constructor clamps to.
    void defaultConfig()
    {
        const ApplicationLoggerConfig config = ApplicationLoggerConfig::defaultConfig();
        QVERIFY(!config.m_isNull);
        QVERIFY(config.m_consoleOutput);
        QVERIFY(config.m_fileOutput);
        QCOMPARE(config.m_maxSeverity, LogSeverity(LogSeverity::Debug));
        QCOMPARE(config.m_maxFileSize, 1048576);
        QCOMPARE(config.m_maxFileCount, 10);
        QVERIFY(!config.m_filterEnabled);
        QVERIFY(config.m_filterText.isEmpty());
        QVERIFY(config.m_logsDirectoryPath.isEmpty());
    }

    // Sizes are held within 1048576 to 1073741824 bytes (1 MiB to 1 GiB) and counts within 1 to
    // 1024. Size and count are clamped independently: in the first row the size rises to its
    // minimum while the count falls to its maximum.
    void valueConstructorClamps_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("expectedSize");
        QTest::addColumn<int>("expectedCount");
        QTest::newRow("zero and too many") << qint64(0) << 5000 << qint64(1048576) << 1024;
        QTest::newRow("in range") << qint64(104857600) << 50 << qint64(104857600) << 50;
        QTest::newRow("lower bounds") << qint64(1048576) << 1 << qint64(1048576) << 1;
        QTest::newRow("upper bounds") << qint64(1073741824) << 1024 << qint64(1073741824) << 1024;
        // One step beyond a bound in opposite directions: the size is one byte too large, the
        // count one too small.
        QTest::newRow("just outside") << qint64(1073741825) << 0 << qint64(1073741824) << 1;
        QTest::newRow("negative") << qint64(-1) << -7 << qint64(1048576) << 1;
        // The largest values of both types show that clamping works without an overflow on the
        // way.
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << std::numeric_limits<int>::max()
                              << qint64(1073741824) << 1024;
    }

    // Besides the limits, the constructor must clear the null flag and pass the other arguments
    // through unchanged. They are chosen to differ from the null configuration's, so a forgotten
    // member is noticed.
    void valueConstructorClamps()
    {
        QFETCH(qint64, size);
        QFETCH(int, count);
        QFETCH(qint64, expectedSize);
        QFETCH(int, expectedCount);
        const ApplicationLoggerConfig config(false, true, LogSeverity::Warning, size, count, true,
                                             QStringLiteral("Foo*"), QStringLiteral("/tmp/logs"));
        QVERIFY(!config.m_isNull);
        QVERIFY(!config.m_consoleOutput);
        QVERIFY(config.m_fileOutput);
        QCOMPARE(config.m_maxSeverity, LogSeverity(LogSeverity::Warning));
        QCOMPARE(config.m_maxFileSize, expectedSize);
        QCOMPARE(config.m_maxFileCount, expectedCount);
        QVERIFY(config.m_filterEnabled);
        QCOMPARE(config.m_filterText, QStringLiteral("Foo*"));
        QCOMPARE(config.m_logsDirectoryPath, QStringLiteral("/tmp/logs"));
    }

    // Each row after the first two changes one member of a fresh copy of the base, so a member
    // left out of the comparison fails under its own name.
    void equality_data()
    {
        QTest::addColumn<ApplicationLoggerConfig>("other");
        QTest::addColumn<bool>("equal");
        const ApplicationLoggerConfig base = ApplicationLoggerConfig::defaultConfig();
        ApplicationLoggerConfig c = base;
        // The null flag takes no part in equality.
        c.m_isNull = true;
        QTest::newRow("only null flag differs") << c << true;
        // The size 0 is clamped to 1048576, which is the default, so the result equals
        // defaultConfig().
        QTest::newRow("same values") << ApplicationLoggerConfig(true, true, LogSeverity::Debug, 0, 10, false, {}, {})
                                     << true;
        c = base;
        c.m_consoleOutput = false;
        QTest::newRow("console") << c << false;
        c = base;
        c.m_fileOutput = false;
        QTest::newRow("file") << c << false;
        c = base;
        c.m_maxSeverity = LogSeverity::Info;
        QTest::newRow("severity") << c << false;
        c = base;
        // Assigning to the member goes around the constructor's clamping, so the value differs by
        // exactly one byte.
        c.m_maxFileSize += 1;
        QTest::newRow("size") << c << false;
        c = base;
        c.m_maxFileCount += 1;
        QTest::newRow("count") << c << false;
        c = base;
        c.m_filterEnabled = true;
        QTest::newRow("filter flag") << c << false;
        c = base;
        c.m_filterText = QStringLiteral("x");
        QTest::newRow("filter text") << c << false;
        c = base;
        c.m_logsDirectoryPath = QStringLiteral("x");
        QTest::newRow("directory") << c << false;
    }

    // Compares in both directions and checks that != is the opposite of ==, so a one-sided
    // operator is found too.
    void equality()
    {
        QFETCH(ApplicationLoggerConfig, other);
        QFETCH(bool, equal);
        const ApplicationLoggerConfig base = ApplicationLoggerConfig::defaultConfig();
        QCOMPARE(base == other, equal);
        QCOMPARE(other == base, equal);
        QCOMPARE(base != other, !equal);
    }
};

QTEST_GUILESS_MAIN(ApplicationLoggerConfigTest)
#include "ApplicationLoggerConfigTest.moc"
