/*
 * Checks how push token replies in JSON are parsed and how the seconds left until a token expires
 * are computed. The parsing rows give a body, the expected return value, the whole parsed reply
 * flattened into one line of text, and the log lines that parsing must produce. Comparing one text
 * covers both tokens and the server error together, and a mismatch shows the full reply. The
 * expiration rows pass the current time in as a number, so no result depends on the real clock.
 */
#include "LogCapture.h"
#include "PushTokenJsonUtil.h"

#include <QTest>

#include <limits>

// A reply as text: "apns=<token>@<seconds> fcm=... error=<code>:<details>",
// a null token as "-", the invalid time of a token as "?".
static QString pushTokenReplyText(const PushTokenServerReply &reply)
{
    // A token that is not null but has an empty access token still prints its "@" part, as in
    // "@0", so the text keeps it apart from a null token, "-".
    const auto token = [](const PushToken &t) {
        if (t.isNull())
            return QStringLiteral("-");
        return QString::fromUtf8(t.accessToken()) + QLatin1Char('@') +
               (t.expirationTime().isValid() ? QString::number(t.expirationTime().toSecsSinceEpoch())
                                             : QStringLiteral("?"));
    };
    // The two-argument arg() fills %1 and %2 in one pass. The later calls then take the lowest
    // place marker left, first %3 for the code and then %4 for the details, so their order
    // matters.
    return QStringLiteral("apns=%1 fcm=%2 error=%3:%4")
        .arg(token(reply.tokens().apns()), token(reply.tokens().fcm()))
        .arg(reply.serverError().toInt())
        .arg(reply.serverErrorDetails());
}

// Needed so that a PushToken can be a column type in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(PushToken)

class PushTokenJsonUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("log");

        const QString none = QStringLiteral("apns=- fcm=- error=0:");
        // The two times differ in JSON type: apns sends a number and fcm a string of digits. Both
        // must be read as seconds.
        QTest::newRow("both tokens")
            << QByteArray(R"({"tokens":{"apns":{"access_token":"a1","expiration_time":1700000000},)"
                          R"("fcm":{"access_token":"f1","expiration_time":"1700000600"}}})")
            << true << "apns=a1@1700000000 fcm=f1@1700000600 error=0:" << QStringList();
        QTest::newRow("empty apns object is a null token")
            << QByteArray(R"({"tokens":{"apns":{},"fcm":{"access_token":"f","expiration_time":5}}})") << true
            << "apns=- fcm=f@5 error=0:" << QStringList();
        // An access token of 7 reads as an empty string and the time "soon" as 0, yet the token is
        // not null because its object has members. Parsing still succeeds and logs nothing.
        QTest::newRow("members of other types read as empty")
            << QByteArray(R"({"tokens":{"apns":{"access_token":7,"expiration_time":"soon"}}})") << true
            << "apns=@0 fcm=- error=0:" << QStringList();
        // The value is the largest qint64. Times 1000 it no longer fits into 64 bits, so the
        // expected time is invalid, while the access token "f" is kept.
        QTest::newRow("time beyond what milliseconds hold is invalid")
            << QByteArray(R"({"tokens":{"fcm":{"access_token":"f","expiration_time":"9223372036854775807"}}})")
            << true << "apns=- fcm=f@? error=0:" << QStringList();
        QTest::newRow("tokens not an object") << QByteArray(R"({"tokens":[1,2]})") << true << none << QStringList();
        QTest::newRow("server error only")
            << QByteArray(R"({"server_error":{"code":3,"details":"licence expired"}})") << true
            << "apns=- fcm=- error=3:licence expired" << QStringList();
        // With code 0 the details are dropped too: "fine" must not show up in the reply text.
        QTest::newRow("server error code 0 is no error")
            << QByteArray(R"({"server_error":{"code":0,"details":"fine"}})") << true << none << QStringList();
        // An unlisted code does not make parsing fail. The number 42 survives in the log line
        // alone, while the reply carries 100 and the original details.
        QTest::newRow("unknown code becomes 100")
            << QByteArray(R"({"server_error":{"code":42,"details":"x"}})") << true << "apns=- fcm=- error=100:x"
            << QStringList{"critical Unhandled case: 42"};
        QTest::newRow("not json") << QByteArray("<html>busy</html>") << false << none
                                  << QStringList{"critical Invalid json \"illegal value\""};
        QTest::newRow("empty body") << QByteArray() << false << none
                                    << QStringList{"critical Invalid json \"illegal value\""};
        // An array is valid JSON, so the result is true and nothing is logged, but it has no
        // members to read and the reply stays at its defaults.
        QTest::newRow("array root") << QByteArray("[]") << true << none << QStringList();
    }

    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, reply);
        QFETCH(QStringList, log);

        PushTokenServerReply result;
        // Must exist before fromJson() runs, or the lines logged while parsing would be missed.
        LogCapture capture;
        QCOMPARE(PushTokenJsonUtil::fromJson(json, &result), ok);
        QCOMPARE(pushTokenReplyText(result), reply);
        QCOMPARE(capture.lines(), log);
    }

    void expiration_data()
    {
        QTest::addColumn<PushToken>("token");
        QTest::addColumn<qint64>("nowMillis");
        QTest::addColumn<qint64>("seconds");

        const QDateTime at1000 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        // 1000 s are 1000000 ms; less 399500 ms that leaves 600500 ms, which gives 600 whole
        // seconds.
        QTest::newRow("whole seconds, cut toward zero") << PushToken("t", at1000) << qint64(399500) << qint64(600);
        // 1000000 ms less 1001000 ms is -1000 ms, so a token that has expired gives a negative
        // number and not 0.
        QTest::newRow("expired") << PushToken("t", at1000) << qint64(1001000) << qint64(-1);
        QTest::newRow("invalid time counts as 0") << PushToken("t", QDateTime()) << qint64(0) << qint64(0);
        QTest::newRow("null token") << PushToken() << qint64(0) << qint64(0);
        // Times at the ends of the range the service may send.
        constexpr qint64 maxSeconds = std::numeric_limits<qint64>::max() / 1000;
        // Dividing the limits by 1000 gives the outermost seconds that still fit into a qint64
        // once turned into milliseconds.
        constexpr qint64 minSeconds = std::numeric_limits<qint64>::min() / 1000;
        // minSeconds in milliseconds is 808 above the lowest qint64, so subtracting a clock of
        // 1700000000000 would overflow. The expected result stops at minSeconds instead of
        // wrapping to a large positive number. The next row is the mirror case, where subtracting
        // a negative clock would pass the upper limit.
        QTest::newRow("farthest past, now")
            << PushToken("t", QDateTime::fromSecsSinceEpoch(minSeconds, Qt::UTC)) << qint64(1700000000000)
            << minSeconds;
        QTest::newRow("farthest future, a clock before 1970")
            << PushToken("t", QDateTime::fromSecsSinceEpoch(maxSeconds, Qt::UTC)) << qint64(-1700000000000)
            << maxSeconds;
    }

    void expiration()
    {
        QFETCH(PushToken, token);
        QFETCH(qint64, nowMillis);
        QFETCH(qint64, seconds);
        QCOMPARE(token.secondsToExpiration(nowMillis), seconds);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for the
// test to link. The GUILESS variant runs on QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(PushTokenJsonUtilTest)
#include "PushTokenJsonUtilTest.moc"
