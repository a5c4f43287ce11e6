/*
 * Checks how Version reads one to four integers separated by dots and writes them back. Each text
 * is parsed under a MessageCapture: an accepted one must log nothing, a refused one must give the
 * null version and exactly one message that quotes it.
 */
#include "MessageCapture.h"
#include "Version.h"

#include <QTest>

class VersionTest : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: the null version, logged
        QTest::newRow("four numbers") << "2.6.5.26032613" << "2.6.5.26032613";
        // Numbers left out at the end count as 0.
        QTest::newRow("two numbers") << "2.6" << "2.6.0.0";
        QTest::newRow("one number") << "7" << "7.0.0.0";
        QTest::newRow("blanks around numbers") << " 1 . 2 " << "1.2.0.0";
        // Signs are read as part of the number: the plus is not written back, the minus is.
        QTest::newRow("signs") << "+1.-2" << "1.-2.0.0";
        QTest::newRow("int max") << "2147483647.0" << "2147483647.0.0.0";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("empty part") << "1..2" << "";
        QTest::newRow("trailing dot") << "1.2." << "";
        QTest::newRow("five parts") << "1.2.3.4.5" << "";
        QTest::newRow("letter") << "1.x" << "";
        QTest::newRow("hex") << "0x10" << "";
        // One above the int maximum of 2147483647, which the "int max" row accepts; the whole text
        // is refused, not clamped.
        QTest::newRow("beyond int") << "2147483648" << "";
        QTest::newRow("inner blank") << "1 2" << "";
    }

    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        MessageCapture capture;
        const Version version = Version::fromString(text);
        if (expected.isEmpty()) {
            QVERIFY(version.m_isNull);
            QCOMPARE(version.toString(), QStringLiteral("0.0.0.0"));
            // The text is quoted unchanged, so the empty row expects just two quotation marks
            // after the prefix.
            const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
            QCOMPARE(capture.messages(), QStringList{QStringLiteral("Invalid version format: ") + quoted});
        } else {
            QVERIFY(!version.m_isNull);
            QCOMPARE(version.toString(), expected);
            QCOMPARE(capture.messages(), QStringList());
        }
    }

    void texts()
    {
        const Version version(2, 6, 5, 26032613);
        QCOMPARE(version.toShortString(), QStringLiteral("2.6.5"));
        QCOMPARE(version.toString(), QStringLiteral("2.6.5.26032613"));
        QCOMPARE(version.m_major, 2);
        QCOMPARE(version.m_minor, 6);
        QCOMPARE(version.m_patch, 5);
        QCOMPARE(version.m_build, 26032613);
        QCOMPARE(Version().toShortString(), QStringLiteral("0.0.0"));
        QCOMPARE(Version().toString(), QStringLiteral("0.0.0.0"));
        QVERIFY(Version().m_isNull);
        // Four explicit zeros give the same text as the null version, so only m_isNull tells them
        // apart.
        QVERIFY(!Version(0, 0, 0, 0).m_isNull);
    }
};

QTEST_GUILESS_MAIN(VersionTest)
#include "VersionTest.moc"
