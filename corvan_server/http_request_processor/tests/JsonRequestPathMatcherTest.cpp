/*
 * Runs a table of routes and requests through JsonRequestPathMatcher, with no server or connection
 * behind them. A row gives a route's method and pattern, a request's method and URI, and the text
 * expected back, where a null text stands for no match. The test builds one matcher and one
 * request from the row and holds the returned text, its nullness and the boolean answer of
 * matches() against each other.
 */
#include "JsonRequestPathMatcher.h"

#include "HttpRequest.h"

#include <QTest>

using http_request_processor_impl::JsonRequestPathMatcher;

// A route matches the method and, after "/api/v1/", the whole rest of the
// path, case-sensitively.
class JsonRequestPathMatcherTest : public QObject
{
    Q_OBJECT

private slots:
    void match_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("routeMethod");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("uri");
        // Null: no match.
        QTest::addColumn<QString>("rest");

        // The methods travel through the table as int, the type of their columns, and match()
        // casts them back.
        const int get = int(HttpMethod::Get);
        const int post = int(HttpMethod::Post);
        QTest::newRow("plain") << "^rooms$" << get << get << "/api/v1/rooms" << "rooms";
        QTest::newRow("query is not part of the path") << "^rooms$" << get << get << "/api/v1/rooms?x=1" << "rooms";
        QTest::newRow("other method") << "^rooms$" << get << post << "/api/v1/rooms" << QString();
        QTest::newRow("other case") << "^rooms$" << get << get << "/api/v1/Rooms" << QString();
        QTest::newRow("other version") << "^rooms$" << get << get << "/api/v2/rooms" << QString();
        QTest::newRow("prefix without its slash") << "^rooms$" << get << get << "/api/v1rooms" << QString();
        QTest::newRow("digits") << "^rooms/\\d+/messages$" << post << post << "/api/v1/rooms/12/messages"
                                << "rooms/12/messages";
        // \d+ asks for at least one digit, so the empty part between the two slashes fails.
        QTest::newRow("no digits") << "^rooms/\\d+/messages$" << post << post << "/api/v1/rooms//messages" << QString();
        // The dot in the pattern isn't escaped and stands for one character of whatever kind, so
        // the X passes where a dot would.
        QTest::newRow("any character before jpg") << "^users/\\d+/avatar.jpg$" << get << get << "/api/v1/users/12/avatarXjpg"
                                                  << "users/12/avatarXjpg";
        QTest::newRow("optional file name") << "^attachments/\\d+(?:/[^/]+)?$" << get << get
                                            << "/api/v1/attachments/5/report.pdf" << "attachments/5/report.pdf";
        QTest::newRow("optional file name left out")
            << "^attachments/\\d+(?:/[^/]+)?$" << get << get << "/api/v1/attachments/5" << "attachments/5";
        // The optional group takes one slash and then no further slash: "/a" is used up, and "/b"
        // is left over before the $.
        QTest::newRow("two more parts") << "^attachments/\\d+(?:/[^/]+)?$" << get << get << "/api/v1/attachments/5/a/b"
                                        << QString();
        QTest::newRow("empty rest") << "^$" << get << get << "/api/v1/" << "";
    }

    void match()
    {
        QFETCH(QString, pattern);
        QFETCH(int, routeMethod);
        QFETCH(int, method);
        QFETCH(QString, uri);
        QFETCH(QString, rest);

        const JsonRequestPathMatcher matcher(HttpMethod(routeMethod), pattern);
        const HttpRequest asked(nullptr, HttpMethod(method), uri, HttpContent(), QByteArray(), HttpMultipartFormData());
        QCOMPARE(matcher.match(asked), rest);
        // QString holds a null string equal to an empty one, so the comparison above can't tell
        // "no match" from the "empty rest" row. This line does.
        QCOMPARE(matcher.match(asked).isNull(), rest.isNull());
        QCOMPARE(matcher.matches(asked), !rest.isNull());
    }
};

QTEST_GUILESS_MAIN(JsonRequestPathMatcherTest)

#include "JsonRequestPathMatcherTest.moc"
