/*
 * Builds HttpRequest objects in memory, without a socket or server, and checks how the URI and the
 * Cookie header are taken apart. The namespace helpers construct a request from a URI and flatten
 * its query items into one string, so that a whole list can be compared at once. The data-driven
 * slots take their rows from the slot of the same name ending in _data. The remaining slots cover
 * lookup by name and the values a request hands back unchanged.
 */
#include "HttpRequest.h"

#include <QTest>

namespace {

// The caller owns the returned request. Only a null cookieHeader leaves the Cookie header out; an
// empty but non-null string still adds one.
HttpRequest *requestFor(const QString &uri, const QString &cookieHeader = QString())
{
    HttpContent headers;
    if (!cookieHeader.isNull())
        headers.addHeader("Cookie", cookieHeader);
    return new HttpRequest(nullptr, HttpMethod::Get, uri, headers, QByteArray(), HttpMultipartFormData());
}

// Keeps the list's order and its duplicates visible: items k=1 and k=2 give "k=1|k=2", and an
// empty list gives an empty string.
QString render(const QList<HttpHeader> &items)
{
    QStringList parts;
    for (const HttpHeader &item : items)
        parts.append(item.name() + '=' + item.value());
    return parts.join('|');
}

} // namespace

class HttpRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void methodWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        // The enum travels as int, and QFETCH must name the same type as the column, so both sides
        // cast.
        QTest::addColumn<int>("method");
        QTest::newRow("GET") << "GET" << true << int(HttpMethod::Get);
        QTest::newRow("get") << "get" << true << int(HttpMethod::Get);
        QTest::newRow("Head") << "Head" << true << int(HttpMethod::Head);
        QTest::newRow("POST") << "POST" << true << int(HttpMethod::Post);
        QTest::newRow("put") << "put" << true << int(HttpMethod::Put);
        QTest::newRow("DELETE") << "DELETE" << true << int(HttpMethod::Delete);
        QTest::newRow("CONNECT") << "CONNECT" << true << int(HttpMethod::Connect);
        QTest::newRow("OPTIONS") << "OPTIONS" << true << int(HttpMethod::Options);
        QTest::newRow("TRACE") << "TRACE" << true << int(HttpMethod::Trace);
        QTest::newRow("PATCH") << "PATCH" << true << int(HttpMethod::Patch);
        // For unknown words the method column is a filler that the test does not compare.
        QTest::newRow("PROPFIND") << "PROPFIND" << false << 0;
        QTest::newRow("prefix") << "GE" << false << 0;
        QTest::newRow("trailing blank") << "GET " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }

    void methodWords()
    {
        QFETCH(QString, word);
        QFETCH(bool, known);
        QFETCH(int, method);
        // Preset so that a failed parse can be seen to leave the output untouched: after "GE" the
        // value must still be Trace.
        HttpMethod parsed = HttpMethod::Trace;
        QCOMPARE(parseHttpMethod(word, &parsed), known);
        QCOMPARE(int(parsed), known ? method : int(HttpMethod::Trace));
    }

    void pathAndQuery_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("items");
        QTest::newRow("no query") << "/a/b" << "/a/b" << "";
        // Of the five pieces, z has no equals sign and w=1=2 has two, so both are dropped, while
        // y= stays with an empty value. In q, the plus becomes a blank and %2B becomes a plus,
        // giving "a b+c".
        QTest::newRow("mixed items") << "/a?x=1&y=&z&q=a+b%2Bc&w=1=2" << "/a" << "x=1|y=|q=a b+c";
        // The first question mark ends the path; a second one ends the items, so y=2 does not
        // appear.
        QTest::newRow("second question mark") << "/a?x=1?y=2" << "/a" << "x=1";
        QTest::newRow("empty query") << "/a?" << "/a" << "";
        QTest::newRow("starts with query") << "?k=v" << "" << "k=v";
        // Blanks are trimmed after decoding: "%20n%C3%A4me%20" first becomes the name with a blank
        // on each side, then loses both. The value's plus signs go the same way.
        QTest::newRow("utf8 and trimming") << "/s?%20n%C3%A4me%20=+%E2%82%AC+" << "/s"
                                           << QString::fromUtf8("n\xC3\xA4me=\xE2\x82\xAC");
        // The empty pieces after the trailing ampersands yield no items.
        QTest::newRow("duplicates kept") << "/d?k=1&k=2&&" << "/d" << "k=1|k=2";
    }

    void pathAndQuery()
    {
        QFETCH(QString, uri);
        QFETCH(QString, path);
        QFETCH(QString, items);
        std::unique_ptr<HttpRequest> request(requestFor(uri));
        // The URI is returned whole and still encoded, whatever was split off or decoded for the
        // path and items.
        QCOMPARE(request->uri(), uri);
        QCOMPARE(request->path(), path);
        QCOMPARE(render(request->queryItems()), items);
    }

    void queryLookupIsExact()
    {
        std::unique_ptr<HttpRequest> request(requestFor("/a?Key=1&key=2&key=3"));
        // With two items named key, the lookup gives the first, "2", and passes over Key because
        // case matters.
        QCOMPARE(request->queryItem("key").value(), QString("2"));
        QVERIFY(request->hasQueryItem("Key"));
        QVERIFY(!request->hasQueryItem("KEY"));
        QVERIFY(request->queryItem("KEY").isNull());
    }

    void cookies_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("cookies");
        // Blanks around names and values are trimmed, so " b = 2 " gives b=2. The piece c=x=y,
        // with its second equals sign, and the empty pieces after it are left out.
        QTest::newRow("mixed") << "a=1; b = 2 ;c=x=y;;" << "a=1|b=2";
        QTest::newRow("empty value kept") << "s=" << "s=";
        QTest::newRow("bare word dropped") << "flag; t=9" << "t=9";
        // A null QString makes requestFor add no Cookie header at all, which "" would not do.
        QTest::newRow("no header") << QString() << "";
    }

    void cookies()
    {
        QFETCH(QString, header);
        QFETCH(QString, cookies);
        std::unique_ptr<HttpRequest> request(requestFor("/", header));
        QStringList rendered;
        for (const HttpCookie &cookie : request->cookies()) {
            QVERIFY(!cookie.isNull());
            rendered.append(cookie.name() + '=' + cookie.value());
        }
        QCOMPARE(rendered.join('|'), cookies);
    }

    void cookieLookupIsExact()
    {
        std::unique_ptr<HttpRequest> request(requestFor("/", "id=1; ID=2; id=3"));
        QCOMPARE(request->cookie("id").value(), QString("1"));
        QCOMPARE(request->cookie("ID").value(), QString("2"));
        QVERIFY(request->cookie("Id").isNull());
        QVERIFY(!request->cookie("id").isNull());
    }

    void keepsWhatItWasBuiltFrom()
    {
        HttpContent headers;
        headers.addHeader("Content-Type", "text/plain");
        HttpMultipartFormData form;
        form.setBoundary("B");
        form.addPart(HttpMultipartFormDataPart());
        const HttpRequest request(nullptr, HttpMethod::Patch, "/p", headers, "body", form);
        QCOMPARE(request.method(), HttpMethod::Patch);
        // Each header line ends in CRLF, and the text has no closing blank line.
        QCOMPARE(request.headers().headersText(), QByteArray("Content-Type: text/plain\r\n"));
        QCOMPARE(request.body(), QByteArray("body"));
        QCOMPARE(request.multipartFormData().boundary(), QString("B"));
        // A default-constructed part still counts as a part, though it reports no body.
        QCOMPARE(request.multipartFormData().parts().size(), 1);
        QVERIFY(!request.multipartFormData().parts().first().hasBody());
        QCOMPARE(request.socket(), nullptr);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(HttpRequestTest)
#include "HttpRequestTest.moc"
