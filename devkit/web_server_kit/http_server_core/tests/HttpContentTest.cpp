/*
 * Tests HttpContent's header list: lookup and replacement by name, the text the headers are
 * written as, and the values derived from Content-Length and Content-Type. Three of the tests are
 * driven by tables: Qt Test runs the function whose name ends in _data first, then the test once
 * per row, and QFETCH takes the row's columns by name. Each run builds its own HttpContent, so no
 * state passes from one row to the next.
 */
#include "HttpContent.h"

#include <QTest>

class HttpContentTest : public QObject
{
    Q_OBJECT

private slots:
    void namesIgnoreCaseValuesDoNot()
    {
        HttpContent content;
        content.addHeader("Accept", "a");
        content.addHeader("X-Other", "Keep");
        content.addHeader("accept", "b");
        // Two headers have this name in different case; the lookup returns the value of the one
        // added first.
        QCOMPARE(content.header("ACCEPT"), QString("a"));
        QVERIFY(content.hasHeader("x-other"));
        QCOMPARE(content.header("X-Other"), QString("Keep"));
        QVERIFY(!content.hasHeader("Accept-Language"));
        QCOMPARE(content.header("Missing"), QString());

        // Replaces both Accept headers with a single one at the end of the list, so three headers
        // become two and X-Other now comes first.
        content.setHeader("Accept", "c");
        QCOMPARE(content.headers().size(), 2);
        QCOMPARE(content.headers().last().name(), QString("Accept"));
        QCOMPARE(content.headers().last().value(), QString("c"));
        QCOMPARE(content.headersText(), QByteArray("X-Other: Keep\r\nAccept: c\r\n"));

        content.removeHeader("X-OTHER");
        QCOMPARE(content.headersText(), QByteArray("Accept: c\r\n"));
    }

    void namedLookups()
    {
        // The getters find their headers in whatever case the name was added.
        HttpContent content;
        content.addHeader("connection", "close");
        content.addHeader("CONTENT-TYPE", "text/plain");
        content.addHeader("Content-Disposition", "form-data; name=\"a\"");
        content.addHeader("cookie", "a=1");
        QCOMPARE(content.connection(), QString("close"));
        QCOMPARE(content.contentType(), QString("text/plain"));
        QCOMPARE(content.contentDisposition(), QString("form-data; name=\"a\""));
        QCOMPARE(content.cookie(), QString("a=1"));
    }

    void headersTextIsUtf8()
    {
        HttpContent content;
        // The name holds a two-byte character and the value a three-byte one; both must come out
        // as the same bytes.
        content.addHeader(QString::fromUtf8("X-N\xC3\xA4me"), QString::fromUtf8("\xE2\x82\xAC 1"));
        QCOMPARE(content.headersText(), QByteArray("X-N\xC3\xA4me: \xE2\x82\xAC 1\r\n"));
        QCOMPARE(HttpContent().headersText(), QByteArray());
    }

    // A header's text ends its line only where the head does: a CR, LF or
    // NUL of a value made from the request or a stored name is a blank.
    void headersTextKeepsPeerLineBreaksInTheirLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("text");

        // CR and LF each become a blank of their own, so the pair leaves two blanks and the text
        // keeps its length.
        QTest::newRow("CR LF and a header") << "Location" << "https://h\r\nSet-Cookie: a=1/x"
                                            << QByteArray("Location: https://h  Set-Cookie: a=1/x\r\n");
        QTest::newRow("bare CR") << "Location" << "https://h\rX-Injected: 1/"
                                 << QByteArray("Location: https://h X-Injected: 1/\r\n");
        QTest::newRow("bare LF") << "Content-Disposition" << "inline; filename=\"a\nX: 1\""
                                 << QByteArray("Content-Disposition: inline; filename=\"a X: 1\"\r\n");
        // Four line-break characters become four blanks and the two at the end stay as blanks,
        // followed by the one real line end.
        QTest::newRow("a whole answer")
            << "Location" << "/\r\n\r\nHTTP/1.1 200 OK\r\n"
            << QByteArray("Location: /    HTTP/1.1 200 OK  \r\n");
        // The length 3 is passed because a C string would end at the NUL and leave only the a.
        QTest::newRow("NUL") << "Location" << QString::fromLatin1("a\0b", 3) << QByteArray("Location: a b\r\n");
        QTest::newRow("in the name") << "X-A\r\nX-B" << "v" << QByteArray("X-A  X-B: v\r\n");
        QTest::newRow("other controls and UTF-8 stay") << "X-N" << QString::fromUtf8("\t\x01\xE2\x82\xAC\xC2\x85")
                                                       << QByteArray("X-N: \t\x01\xE2\x82\xAC\xC2\x85\r\n");
    }

    void headersTextKeepsPeerLineBreaksInTheirLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QByteArray, text);
        HttpContent content;
        content.addHeader(name, value);
        // A header behind the tested one shows that its line ends exactly once.
        content.addHeader("X-After", "kept");
        QCOMPARE(content.headersText(), text + "X-After: kept\r\n");
        // The header itself is kept as it was set.
        QCOMPARE(content.header(name), value);
    }

    void contentLength_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << true << "42" << qint64(42);
        QTest::newRow("zero") << true << "0" << qint64(0);
        QTest::newRow("large") << true << "209715201" << qint64(209715201);
        // Text that is not wholly a decimal number gives -1, the same result as a missing header.
        QTest::newRow("trailing letter") << true << "4x" << qint64(-1);
        QTest::newRow("hex") << true << "0x10" << qint64(-1);
        QTest::newRow("empty") << true << "" << qint64(-1);
        QTest::newRow("missing") << false << "" << qint64(-1);
        // The sign is parsed and not rejected, so a caller has to deal with negative numbers
        // itself.
        QTest::newRow("negative kept") << true << "-5" << qint64(-5);
    }

    void contentLength()
    {
        QFETCH(bool, present);
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        HttpContent content;
        // Gives the row without a length a list that is not empty to search.
        content.addHeader("Host", "x");
        if (present)
            content.addHeader("content-length", value);
        QCOMPARE(content.contentLength(), expected);
    }

    void multipartBoundary_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("boundary");
        QTest::newRow("plain") << "multipart/form-data; boundary=abc" << QByteArray("abc");
        QTest::newRow("upper case type") << "Multipart/Form-Data; boundary=abc" << QByteArray("abc");
        // Inside quotes, the equals sign and the semicolon belong to the boundary and do not end
        // it.
        QTest::newRow("quoted") << "multipart/form-data; boundary=\"q=;r\"" << QByteArray("q=;r");
        QTest::newRow("after another parameter") << "multipart/form-data; charset=utf-8; boundary=x"
                                                 << QByteArray("x");
        // The blank in front of the semicolon is not part of the boundary.
        QTest::newRow("before another parameter") << "multipart/form-data; boundary=x ; charset=\"a;b\""
                                                  << QByteArray("x");
        // The first boundary= stands inside another parameter's quoted value and must not match;
        // the real one has a capital letter and blanks around its equals sign.
        QTest::newRow("after a quoted parameter") << "multipart/form-data; name=\"boundary=y\"; Boundary = \"x\""
                                                  << QByteArray("x");
        QTest::newRow("after a parameter without value") << "multipart/form-data; flag; boundary=x" << QByteArray("x");
        QTest::newRow("no semicolon") << "multipart/form-data" << QByteArray();
        QTest::newRow("no equals") << "multipart/form-data; boundary" << QByteArray();
        QTest::newRow("only other parameters") << "multipart/form-data; charset=utf-8" << QByteArray();
        // A missing closing quote is tolerated: the value runs to the end of the text.
        QTest::newRow("quote not closed") << "multipart/form-data; boundary=\"x" << QByteArray("x");
        QTest::newRow("other type") << "multipart/mixed; boundary=abc" << QByteArray();
        QTest::newRow("no content type") << "" << QByteArray();
    }

    void multipartBoundary()
    {
        QFETCH(QString, contentType);
        QFETCH(QByteArray, boundary);
        HttpContent content;
        // The row with an empty type stands for no header at all, not for an empty one.
        if (!contentType.isEmpty())
            content.addHeader("Content-Type", contentType);
        QCOMPARE(content.multipartFormDataBoundary(), boundary);
        // A form-data type without a boundary does not count as multipart, since its parts could
        // not be told apart.
        QCOMPARE(content.isMultipartFormData(), !boundary.isEmpty());
    }
};

QTEST_GUILESS_MAIN(HttpContentTest)
#include "HttpContentTest.moc"
