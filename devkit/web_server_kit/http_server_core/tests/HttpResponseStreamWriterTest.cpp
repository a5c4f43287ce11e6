/*
 * Checks the bytes an HttpResponse puts on the wire by running real exchanges against a loopback
 * server. Each exchange test installs a responder, sends a raw request, collects the answer until
 * the connection closes and compares status, headers and body. The last request of an exchange
 * asks for no keep-alive, which is what lets the collecting end. Bodies come from memory or from
 * files in a shared temporary directory, and their content is a computed pattern, so that lost,
 * repeated or shifted bytes show up.
 */
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "LoopbackHttpServer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the same letters for the same size on each call, so expected content can be rebuilt
// instead of stored. Steps of 7 alone would repeat every 26 bytes; the i / 251 term moves the
// sequence on by one letter per 251 bytes, stretching the repeat to 6526. Byte 0 is 'a', byte 1 is
// 'h', and byte 251 is 'q' where it would otherwise be 'p'.
QByteArray pattern(qsizetype size)
{
    // The bytes start out uninitialized, so the loop has to write every one of them.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

} // namespace

class HttpResponseStreamWriterTest : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test skips the test functions, so none of them writes to an
    // unusable directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void wholeBodies_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("acceptRanges");
        // An empty acceptRanges stands for a header that must be absent, even though the responder
        // sets Accept-Ranges to "none".
        QTest::newRow("memory, empty") << false << 0 << "text/plain" << QByteArray();
        QTest::newRow("memory, small") << false << 1000 << "text/plain" << QByteArray();
        // The octet-stream type is what brings "Accept-Ranges: bytes", for a body in memory as
        // well as for one from a file.
        QTest::newRow("memory, octet-stream") << false << 1000 << "application/octet-stream" << QByteArray("bytes");
        // Many slices, and the socket's queue fills up between them.
        QTest::newRow("file, large") << true << 300001 << "application/octet-stream" << QByteArray("bytes");
        QTest::newRow("file, empty") << true << 0 << "text/plain" << QByteArray();
    }

    void wholeBodies()
    {
        QFETCH(bool, fromFile);
        QFETCH(int, size);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, acceptRanges);
        const QByteArray content = pattern(size);
        // The row's tag names the file, with blanks turned into underscores, so "file, large" uses
        // "file,_large" and rows do not share files.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        LoopbackHttpServer loop;
        // The lambda captures by reference. The values it uses are declared before loop and
        // therefore outlive the server.
        loop.setResponder([&](HttpRequestContext *ctx) {
            HttpResponse *response = ctx->response();
            response->setContentType(contentType);
            // Whatever the application says about lengths is replaced.
            response->headers().setHeader("Content-Length", "7");
            response->headers().setHeader("Transfer-Encoding", "chunked");
            response->headers().setHeader("Content-Range", "bytes 0-1/2");
            response->headers().setHeader("Accept-Ranges", "none");
            if (fromFile) {
                QFile writer(path);
                // QVERIFY returns from the lambda only: a failure is recorded and no body is set,
                // but the outer test function carries on.
                QVERIFY(writer.open(QIODevice::WriteOnly));
                writer.write(content);
                // Closing flushes the content to disk before the same path is opened for reading.
                writer.close();
                // Allocated on the heap because a local QFile would be closed and destroyed when
                // the lambda returns. The test does not delete it after handing it over.
                auto *file = new QFile(path);
                QVERIFY(file->open(QIODevice::ReadOnly));
                response->setMessageBody(file);
            } else {
                response->sendMessageBody(content);
            }
        });
        const QList<RawResponse> responses =
            parseResponses(exchangeUntilClosed(loop.port(), "GET /f HTTP/1.1\r\nHost: x\r\n\r\n"));
        QCOMPARE(responses.size(), 1);
        const RawResponse &r = responses.first();
        QCOMPARE(r.status, 200);
        // An empty body must still announce a length of 0, not leave the header out.
        QCOMPARE(r.headers.value("content-length"), QByteArray::number(size));
        QCOMPARE(r.headers.value("accept-ranges"), acceptRanges);
        QVERIFY(!r.headers.contains("transfer-encoding"));
        QVERIFY(!r.headers.contains("content-range"));
        // Counted in the head's text, since a lookup by name gives one value even if the header
        // was sent twice.
        QCOMPARE(r.head.count("Content-Length"), 1);
        // Comparing sizes first gives a short, readable failure message; the content check below
        // avoids printing up to 300001 bytes.
        QCOMPARE(r.body.size(), content.size());
        QVERIFY(r.body == content);
    }

    void responseWithoutBody()
    {
        LoopbackHttpServer loop;
        loop.setResponder([](HttpRequestContext *ctx) {
            // The false length must come out as 0, while the unrelated X-Note header must pass
            // through unchanged.
            ctx->response()->headers().setHeader("Content-Length", "12");
            ctx->response()->headers().setHeader("X-Note", "a");
            ctx->response()->sendStatusCode(404);
        });
        const QByteArray bytes = exchangeUntilClosed(loop.port(), "GET /missing HTTP/1.1\r\n\r\n");
        // Asked for no keep-alive: the answer says it closes.
        QCOMPARE(bytes, QByteArray("HTTP/1.1 404 Not Found\r\nX-Note: a\r\nConnection: close\r\n"
                                   "Content-Length: 0\r\n\r\n"));
    }

    void headLongerThanOneSlice()
    {
        // With 5000 characters in one header value, the head has to be sent in several pieces, and
        // the body must begin only after the last of them.
        const QString longValue = QString(5000, 'v');
        LoopbackHttpServer loop;
        loop.setResponder([&](HttpRequestContext *ctx) {
            ctx->response()->headers().setHeader("X-Long", longValue);
            ctx->response()->sendMessageBody("after the head");
        });
        const QList<RawResponse> responses =
            parseResponses(exchangeUntilClosed(loop.port(), "GET / HTTP/1.1\r\n\r\n"));
        QCOMPARE(responses.size(), 1);
        QCOMPARE(responses.first().headers.value("x-long"), longValue.toLatin1());
        QCOMPARE(responses.first().body, QByteArray("after the head"));
    }

    // Rows describe a 1000-byte file. For "bytes=100-" the answer is 206, the body is
    // content.mid(100), and Content-Length must therefore be 900.
    void ranges_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QByteArray>("ifRange"); // "etag" stands for the file's ETag
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<int>("first"); // -1: no body expected
        const QString octets = "application/octet-stream";
        QTest::newRow("open-ended") << 200 << octets << QByteArray("bytes=100-") << QByteArray() << 206
                                    << QByteArray("bytes 100-999/1000") << 100;
        // The end offset and further ranges are not looked at: the rest is sent.
        QTest::newRow("closed range") << 200 << octets << QByteArray("bytes=100-199") << QByteArray() << 206
                                      << QByteArray("bytes 100-999/1000") << 100;
        // Only the first start offset, 0, counts. The answer is still 206 with a Content-Range,
        // although all 1000 bytes are sent.
        QTest::newRow("several ranges") << 200 << octets << QByteArray("bytes=0-9,20-29") << QByteArray() << 206
                                        << QByteArray("bytes 0-999/1000") << 0;
        // Offset 999 is the highest that can be served and yields one byte; 1000, in the next row,
        // equals the file size and gets 416.
        QTest::newRow("last byte") << 200 << octets << QByteArray("bytes=999-") << QByteArray() << 206
                                   << QByteArray("bytes 999-999/1000") << 999;
        QTest::newRow("past the end") << 200 << octets << QByteArray("bytes=1000-") << QByteArray() << 416
                                      << QByteArray() << -1;
        // A suffix range has no start offset, so it is ignored and the whole file goes out with
        // 200.
        QTest::newRow("suffix range") << 200 << octets << QByteArray("bytes=-500") << QByteArray() << 200
                                      << QByteArray() << 0;
        // Twenty nines exceed the 64-bit integer range. The header is then treated as if it were
        // missing, not answered with 416.
        QTest::newRow("unreadable offset") << 200 << octets << QByteArray("bytes=99999999999999999999-")
                                           << QByteArray() << 200 << QByteArray() << 0;
        QTest::newRow("garbage") << 200 << octets << QByteArray("lines=3-") << QByteArray() << 200 << QByteArray()
                                 << 0;
        // Ranges are honoured for this type too, although wholeBodies expects no Accept-Ranges
        // header for it.
        QTest::newRow("other content type") << 200 << "text/plain" << QByteArray("bytes=10-") << QByteArray() << 206
                                            << QByteArray("bytes 10-999/1000") << 10;
        // A range applies only when the application's status is 200; here 203 and the full body
        // are kept.
        QTest::newRow("status not 200") << 203 << octets << QByteArray("bytes=10-") << QByteArray() << 203
                                        << QByteArray() << 0;
        QTest::newRow("if-range matches") << 200 << octets << QByteArray("bytes=10-") << QByteArray("etag") << 206
                                          << QByteArray("bytes 10-999/1000") << 10;
        QTest::newRow("if-range differs") << 200 << octets << QByteArray("bytes=10-") << QByteArray("0123abc") << 200
                                          << QByteArray() << 0;
        // A date is not compared with the file's time. It counts as a mismatch, so the whole file
        // is sent.
        QTest::newRow("if-range date") << 200 << octets << QByteArray("bytes=10-")
                                       << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << 200 << QByteArray() << 0;
        // No ETag without the octet-stream type.
        QTest::newRow("if-range without etag") << 200 << "text/plain" << QByteArray("bytes=10-") << QByteArray("etag")
                                               << 200 << QByteArray() << 0;
    }

    void ranges()
    {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, range);
        QFETCH(QByteArray, ifRange);
        QFETCH(int, expectedStatus);
        QFETCH(QByteArray, contentRange);
        QFETCH(int, first);
        const QByteArray content = pattern(1000);
        const QString path = m_dir.filePath("ranged");
        // All rows share this path; opening with WriteOnly truncates what the previous row wrote.
        QFile writer(path);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.write(content);
        writer.close();

        QString etag;
        LoopbackHttpServer loop;
        loop.setResponder([&](HttpRequestContext *ctx) {
            ctx->response()->setStatusCode(status);
            ctx->response()->setContentType(contentType);
            auto *file = new QFile(path);
            QVERIFY(file->open(QIODevice::ReadOnly));
            ctx->response()->setMessageBody(file);
        });
        // The ETag of this file as the server computes it.
        {
            // A response that is never sent is enough, because the ETag header can be read right
            // after setMessageBody. The content type has to be set first, as the tag depends on
            // it. The "if-range matches" row also relies on a second response computing the same
            // tag for the same file.
            HttpResponse probe;
            probe.setContentType("application/octet-stream");
            auto *file = new QFile(path);
            QVERIFY(file->open(QIODevice::ReadOnly));
            probe.setMessageBody(file);
            etag = probe.headers().header("ETag");
            QCOMPARE(etag.size(), 40);
        }
        QByteArray request = "GET /r HTTP/1.1\r\nRange: " + range + "\r\n";
        // An empty ifRange sends no If-Range header at all, leaving the range unconditional.
        if (!ifRange.isEmpty())
            request += "If-Range: " + (ifRange == "etag" ? etag.toLatin1() : ifRange) + "\r\n";
        request += "\r\n";
        const QList<RawResponse> responses = parseResponses(exchangeUntilClosed(loop.port(), request));
        QCOMPARE(responses.size(), 1);
        const RawResponse &r = responses.first();
        QCOMPARE(r.status, expectedStatus);
        QCOMPARE(r.headers.value("content-range"), contentRange);
        // A negative first is the 416 case: the body must be empty and, by the check below,
        // Content-Length must be 0.
        const QByteArray expectedBody = first < 0 ? QByteArray() : content.mid(first);
        QCOMPARE(r.headers.value("content-length"), QByteArray::number(expectedBody.size()));
        QVERIFY(r.body == expectedBody);
    }

    void headRequestCarriesLengthButNoBody()
    {
        LoopbackHttpServer loop;
        loop.setResponder([](HttpRequestContext *ctx) { ctx->response()->sendMessageBody(pattern(1000)); });
        // A following request on the same connection must still be read right.
        const QByteArray bytes = exchangeUntilClosed(
            loop.port(), "HEAD /h HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET /h HTTP/1.1\r\n\r\n");
        // The first blank line ends the HEAD answer, and adding 4 keeps its CRLF CRLF on this side
        // of the cut. The answer announces 1000 bytes that do not follow, so it is parsed apart
        // from the rest.
        const QList<RawResponse> head = parseResponses(bytes.left(bytes.indexOf("\r\n\r\n") + 4), true);
        QCOMPARE(head.size(), 1);
        QCOMPARE(head.first().headers.value("content-length"), QByteArray("1000"));
        // Everything after the first head must be exactly the GET answer. Body bytes wrongly sent
        // for HEAD would stand in front of its status line and spoil the parse.
        const QList<RawResponse> rest = parseResponses(bytes.mid(bytes.indexOf("\r\n\r\n") + 4));
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest.first().status, 200);
        QVERIFY(rest.first().body == pattern(1000));
    }

private:
    // Lives as long as the test object; its destructor removes the directory together with the
    // files the tests wrote.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(HttpResponseStreamWriterTest)
#include "HttpResponseStreamWriterTest.moc"
