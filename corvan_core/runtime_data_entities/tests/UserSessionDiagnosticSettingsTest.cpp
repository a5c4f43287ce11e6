/*
 * Checks the serialized form, comparison and debug text of three echo switches: voice, screen
 * sharing and video. The blob is a list of tagged bools in that order, and the third may be absent
 * when reading. Blobs that cannot be read give the null value and one critical log line. The null
 * value and a value with all three switches off write the same bytes, but they compare as
 * different and print differently.
 */
#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "UserSessionDiagnosticSettings.h"

#include <QTest>

// Lets the settings be streamed into test rows and fetched again by type.
Q_DECLARE_METATYPE(UserSessionDiagnosticSettings)

namespace {

// "null"/"set" and the three flags as digits, voice first.
QString digits(const UserSessionDiagnosticSettings &s)
{
    // The bools are promoted to int, so they print as 0 or 1: voice and video on gives "set 101".
    return QString::fromLatin1(s.isNull() ? "null " : "set ") + QString::number(s.isVoiceEchoEnabled())
           + QString::number(s.isScreenSharingEchoEnabled()) + QString::number(s.isVideoEchoEnabled());
}

} // namespace

class UserSessionDiagnosticSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void wireLayout_data()
    {
        QTest::addColumn<UserSessionDiagnosticSettings>("settings");
        QTest::addColumn<QByteArray>("expected");
        // Also the null value writes its three flags.
        QTest::newRow("null") << UserSessionDiagnosticSettings() << hex("01 00  01 00  01 00");
        // Each flag takes two bytes, the tag 01 and then its value, so switching voice on changes
        // just the second byte.
        QTest::newRow("voice") << UserSessionDiagnosticSettings(true, false, false) << hex("01 01  01 00  01 00");
        QTest::newRow("screen and video") << UserSessionDiagnosticSettings(false, true, true)
                                          << hex("01 00  01 01  01 01");
    }

    void wireLayout()
    {
        QFETCH(UserSessionDiagnosticSettings, settings);
        QFETCH(QByteArray, expected);
        // Compared as spaced hex, so that a failure shows readable bytes.
        QCOMPARE(settings.toByteArray().toHex(' '), expected.toHex(' '));
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        // Being null is not part of the bytes. A null value that is written and read back
        // therefore comes out as set with all flags off.
        QTest::newRow("null value's blob") << hex("01 00  01 00  01 00") << "set 000" << none;
        QTest::newRow("all three") << hex("01 01  01 00  01 01") << "set 101" << none;
        // A blob that ends after two flags is accepted without a log line, and video echo is then
        // off.
        QTest::newRow("two flags: no video echo") << hex("01 01  01 01") << "set 110" << none;
        // A fourth item, here of another type and with length 0, is ignored, so longer lists stay
        // readable.
        QTest::newRow("extra item") << hex("01 00  01 01  01 01  1a 00000000") << "set 011" << none;
        // No bytes make a valid list without items, so the failure comes from reading index 0 and
        // not from building the list. The inner quotes belong to the captured line.
        QTest::newRow("empty") << QByteArray() << "null 000" << QStringList{"critical \"Cannot read bool by index 0\""};
        // The first flag was readable and on, but the result must not keep it: one missing
        // required flag makes the whole value null.
        QTest::newRow("one flag") << hex("01 01") << "null 000" << QStringList{"critical \"Cannot read bool by index 1\""};
        // A third item that is there must be a Bool.
        QTest::newRow("third item Int8") << hex("01 01  01 01  02 01") << "null 000"
                                         << QStringList{"critical \"Cannot read bool by index 2\""};
        // A tag without its value byte fails while the list is being built, before any index is
        // read, hence the different message.
        QTest::newRow("garbage") << hex("01") << "null 000"
                                 << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // Installed before the call below, which does the reading that logs.
        LogCapture capture;
        QCOMPARE(digits(UserSessionDiagnosticSettings::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void inequality_data()
    {
        QTest::addColumn<UserSessionDiagnosticSettings>("a");
        QTest::addColumn<UserSessionDiagnosticSettings>("b");
        QTest::addColumn<bool>("differ");
        QTest::newRow("same") << UserSessionDiagnosticSettings(true, false, true)
                              << UserSessionDiagnosticSettings(true, false, true) << false;
        // This row and the next two switch on one flag against all off, so leaving a flag out of
        // the comparison fails exactly the row named after it.
        QTest::newRow("voice") << UserSessionDiagnosticSettings(true, false, false)
                               << UserSessionDiagnosticSettings(false, false, false) << true;
        QTest::newRow("screen sharing") << UserSessionDiagnosticSettings(false, true, false)
                                        << UserSessionDiagnosticSettings(false, false, false) << true;
        QTest::newRow("video") << UserSessionDiagnosticSettings(false, false, true)
                               << UserSessionDiagnosticSettings(false, false, false) << true;
        // Only the null flag differs.
        QTest::newRow("null and all off") << UserSessionDiagnosticSettings()
                                          << UserSessionDiagnosticSettings(false, false, false) << true;
    }

    void inequality()
    {
        QFETCH(UserSessionDiagnosticSettings, a);
        QFETCH(UserSessionDiagnosticSettings, b);
        QFETCH(bool, differ);
        // Both directions are checked, since the operator must give the same answer whichever side
        // holds the null value.
        QCOMPARE(a != b, differ);
        QCOMPARE(b != a, differ);
    }

    void debugText()
    {
        // The null text leaves the flags out, although their getters can still be read, as
        // digits() does.
        QCOMPARE(UserSessionDiagnosticSettings().toString(), QStringLiteral("UserSessionDiagnosticSettings[Null]"));
        QCOMPARE(UserSessionDiagnosticSettings(true, false, true).toString(),
                 QStringLiteral("UserSessionDiagnosticSettings[m_isVoiceEchoEnabled=true, "
                                "m_isScreenSharingEchoEnabled=false, m_isVideoEchoEnabled=true]"));
    }
};

QTEST_GUILESS_MAIN(UserSessionDiagnosticSettingsTest)
#include "UserSessionDiagnosticSettingsTest.moc"
