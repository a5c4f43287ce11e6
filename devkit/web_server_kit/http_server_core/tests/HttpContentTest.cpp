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
        QCOMPARE(content.header("ACCEPT"), QString("a"));
        QVERIFY(content.hasHeader("x-other"));
        QCOMPARE(content.header("X-Other"), QString("Keep"));
        QVERIFY(!content.hasHeader("Accept-Language"));
        QCOMPARE(content.header("Missing"), QString());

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
        content.addHeader(QString::fromUtf8("X-N\xC3\xA4me"), QString::fromUtf8("\xE2\x82\xAC 1"));
        QCOMPARE(content.headersText(), QByteArray("X-N\xC3\xA4me: \xE2\x82\xAC 1\r\n"));
        QCOMPARE(HttpContent().headersText(), QByteArray());
    }

    void contentLength_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << true << "42" << qint64(42);
        QTest::newRow("zero") << true << "0" << qint64(0);
        QTest::newRow("large") << true << "209715201" << qint64(209715201);
        QTest::newRow("trailing letter") << true << "4x" << qint64(-1);
        QTest::newRow("hex") << true << "0x10" << qint64(-1);
        QTest::newRow("empty") << true << "" << qint64(-1);
        QTest::newRow("missing") << false << "" << qint64(-1);
        QTest::newRow("negative kept") << true << "-5" << qint64(-5);
    }

    void contentLength()
    {
        QFETCH(bool, present);
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        HttpContent content;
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
        QTest::newRow("quoted") << "multipart/form-data; boundary=\"q=;r\"" << QByteArray("q=;r");
        QTest::newRow("after another parameter") << "multipart/form-data; charset=utf-8; boundary=x"
                                                 << QByteArray("x");
        QTest::newRow("before another parameter") << "multipart/form-data; boundary=x ; charset=\"a;b\""
                                                  << QByteArray("x");
        QTest::newRow("after a quoted parameter") << "multipart/form-data; name=\"boundary=y\"; Boundary = \"x\""
                                                  << QByteArray("x");
        QTest::newRow("after a parameter without value") << "multipart/form-data; flag; boundary=x" << QByteArray("x");
        QTest::newRow("no semicolon") << "multipart/form-data" << QByteArray();
        QTest::newRow("no equals") << "multipart/form-data; boundary" << QByteArray();
        QTest::newRow("only other parameters") << "multipart/form-data; charset=utf-8" << QByteArray();
        QTest::newRow("quote not closed") << "multipart/form-data; boundary=\"x" << QByteArray("x");
        QTest::newRow("other type") << "multipart/mixed; boundary=abc" << QByteArray();
        QTest::newRow("no content type") << "" << QByteArray();
    }

    void multipartBoundary()
    {
        QFETCH(QString, contentType);
        QFETCH(QByteArray, boundary);
        HttpContent content;
        if (!contentType.isEmpty())
            content.addHeader("Content-Type", contentType);
        QCOMPARE(content.multipartFormDataBoundary(), boundary);
        QCOMPARE(content.isMultipartFormData(), !boundary.isEmpty());
    }
};

QTEST_GUILESS_MAIN(HttpContentTest)
#include "HttpContentTest.moc"
