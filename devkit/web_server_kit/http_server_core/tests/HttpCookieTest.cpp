/*
 * Tests how HttpCookie turns its fields into the value of a Set-Cookie header. A table pairs
 * prepared cookies with their exact text, which fixes the order of the attributes, the semicolon
 * behind each and the absence of those not set. A second test checks what a cookie holds when only
 * its name and value are given.
 */
#include "HttpCookie.h"

#include <QTest>

class HttpCookieTest : public QObject
{
    Q_OBJECT

private slots:
    void setCookieValue_data()
    {
        QTest::addColumn<HttpCookie>("cookie");
        QTest::addColumn<QString>("text");

        QTest::newRow("null") << HttpCookie() << "";
        QTest::newRow("name and value") << HttpCookie("a", "1") << "a=1;";
        QTest::newRow("empty value") << HttpCookie("a", "") << "a=;";

        HttpCookie session("id", "ab");
        session.setPath("/api/v1");
        session.setSecure(true);
        session.setHttpOnly(true);
        session.setSameSite("Strict");
        QTest::newRow("session") << session << "id=ab;Path=/api/v1;Secure;HttpOnly;SameSite=Strict;";

        // The setters run in the reverse of the written order, which shows that the text's order
        // does not follow the calls.
        HttpCookie everything("n", "v");
        everything.setSameSite("Lax");
        everything.setHttpOnly(true);
        everything.setSecure(true);
        everything.setMaxAge(-1);
        everything.setDomain("example.org");
        // Written as stored: a local time is not converted to GMT.
        everything.setExpires(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::LocalTime));
        everything.setPath("/");
        QTest::newRow("attribute order")
            << everything
            << "n=v;Path=/;Expires=Tue, 05 Mar 2024 07:08:09 GMT;Domain=example.org;Max-Age=-1;Secure;HttpOnly;"
               "SameSite=Lax;";

        // February has no 30th, so the date is invalid and Expires is dropped, while Max-Age is
        // still written.
        HttpCookie invalidExpiry("n", "v");
        invalidExpiry.setExpires(QDateTime(QDate(2024, 2, 30), QTime(1, 0)));
        invalidExpiry.setMaxAge(3600);
        QTest::newRow("invalid expiry left out") << invalidExpiry << "n=v;Max-Age=3600;";
    }

    void setCookieValue()
    {
        QFETCH(HttpCookie, cookie);
        QFETCH(QString, text);
        QCOMPARE(cookie.toSetCookieValue(), text);
    }

    void builtFromNameAndValue()
    {
        const HttpCookie cookie("n", "v");
        QVERIFY(!cookie.isNull());
        QVERIFY(!cookie.secure());
        QVERIFY(!cookie.httpOnly());
        // 0 stands for no Max-Age: the session cookie above has none in its text.
        QCOMPARE(cookie.maxAge(), qint64(0));
        QVERIFY(cookie.path().isEmpty() && cookie.domain().isEmpty() && cookie.sameSite().isEmpty());
        QVERIFY(cookie.expires().isNull());
        QVERIFY(HttpCookie().isNull());
    }
};

QTEST_GUILESS_MAIN(HttpCookieTest)
#include "HttpCookieTest.moc"
