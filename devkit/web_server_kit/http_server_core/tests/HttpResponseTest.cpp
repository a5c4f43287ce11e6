/*
 * Checks what an HttpResponse offers to the code that sends it: status line, header text, body
 * device and the responseReady signal, all without a network connection. The tests drive a
 * response through its setters and send calls, then compare exact text, signal counts and object
 * ownership. Replaced bodies are deleted through posted events, so the tests deliver those events
 * by hand before they look for the deletion. The last test puts a response into an
 * HttpRequestContext and follows the signal and the ownership through it.
 */
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include "LogCapture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class HttpResponseTest : public QObject
{
    Q_OBJECT

private slots:
    // A code within 100 to 599 without a phrase of its own gets the name of its hundred: 299 gives
    // "Success", 599 "Server-Error". Outside that range the number itself is the phrase, and the
    // call logs a critical message.
    void reasonPhrases_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("logged");
        QTest::newRow("100") << 100 << "Continue" << false;
        QTest::newRow("102") << 102 << "Informational" << false;
        QTest::newRow("199") << 199 << "Informational" << false;
        QTest::newRow("200") << 200 << "OK" << false;
        QTest::newRow("206") << 206 << "Partial Content" << false;
        QTest::newRow("299") << 299 << "Success" << false;
        QTest::newRow("306") << 306 << "Redirection" << false;
        QTest::newRow("307") << 307 << "Temporary Redirect" << false;
        QTest::newRow("416") << 416 << "Requested range not satisfiable" << false;
        QTest::newRow("418") << 418 << "Client-Error" << false;
        QTest::newRow("429") << 429 << "Too Many Requests" << false;
        QTest::newRow("505") << 505 << "HTTP Version not supported" << false;
        QTest::newRow("599") << 599 << "Server-Error" << false;
        QTest::newRow("99") << 99 << "99" << true;
        QTest::newRow("600") << 600 << "600" << true;
        QTest::newRow("negative") << -1 << "-1" << true;
    }

    void reasonPhrases()
    {
        QFETCH(int, code);
        QFETCH(QString, phrase);
        QFETCH(bool, logged);
        // The capture has to exist before the phrase is asked for. Comparing the whole list also
        // proves that codes in range log nothing.
        LogCapture log;
        QCOMPARE(HttpResponseStatusCode(code).reasonPhrase(), phrase);
        QCOMPARE(log.lines(), logged ? QStringList{"critical Unexpected m_value: " + QString::number(code)}
                                     : QStringList());
    }

    void freshResponse()
    {
        HttpResponse response;
        QCOMPARE(response.statusCode().value(), 200);
        // This header is there before any setter runs, which is why the expected header texts
        // further down start with it.
        QCOMPARE(response.headers().headersText(), QByteArray("Connection: keep-alive\r\n"));
        QCOMPARE(response.messageBody(), nullptr);
        QCOMPARE(response.statusLine(), QByteArray("HTTP/1.1 200 OK"));
        response.setStatusCode(404);
        QCOMPARE(response.statusLine(), QByteArray("HTTP/1.1 404 Not Found"));
    }

    void headerHelpers()
    {
        HttpResponse response;
        response.setContentType("text/plain");
        // A second content type replaces the first, while each cookie adds a Set-Cookie line of
        // its own.
        response.setContentType("application/json");
        HttpCookie first("a", "1");
        first.setPath("/");
        response.setCookie(first);
        response.setCookie(HttpCookie("b", "2"));
        QCOMPARE(response.headers().headersText(),
                 QByteArray("Connection: keep-alive\r\nContent-Type: application/json\r\n"
                            "Set-Cookie: a=1;Path=/;\r\nSet-Cookie: b=2;\r\n"));
    }

    void bytesBody()
    {
        HttpResponse response;
        QSignalSpy ready(&response, &HttpResponse::responseReady);
        response.setMessageBody(QByteArray("first"));
        // A QPointer turns null when its object is destroyed, so the deletion can be checked
        // without touching freed memory.
        QPointer<QIODevice> first = response.messageBody();
        QVERIFY(first);
        QCOMPARE(first->parent(), &response);
        // Setting bytes only stores them; sendMessageBody is what announces the response.
        QCOMPARE(ready.count(), 0);

        response.sendMessageBody(QByteArray("second"));
        QCOMPARE(ready.count(), 1);
        // The replaced body is closed at once but destroyed later, so it can still be asked here.
        QVERIFY(!first->isOpen());
        QCOMPARE(response.messageBody()->pos(), qint64(0));
        QCOMPARE(response.messageBody()->readAll(), QByteArray("second"));
        // No event loop runs inside the test, so the pending deletion has to be delivered
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
    }

    void deviceBody()
    {
        HttpResponse response;
        QSignalSpy ready(&response, &HttpResponse::responseReady);
        response.setMessageBody(static_cast<QIODevice *>(nullptr));
        QCOMPARE(ready.count(), 0);

        response.setMessageBody(QByteArray("old"));
        QPointer<QIODevice> old = response.messageBody();
        auto *buffer = new QBuffer;
        buffer->setData("device");
        QVERIFY(buffer->open(QIODevice::ReadOnly));
        // Starts away from the beginning, so that position 0 below proves the response rewound the
        // device.
        buffer->seek(3);
        response.setMessageBody(buffer);
        // Unlike bytes, a device announces the response as soon as it is set: the null device and
        // "old" added no signal, this one adds the first.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(response.messageBody(), buffer);
        QCOMPARE(buffer->parent(), &response);
        QCOMPARE(buffer->pos(), qint64(0));
        QVERIFY(!response.headers().hasHeader("ETag"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());

        // A closed device is refused and stays with its owner; the old body goes.
        QBuffer closed;
        {
            LogCapture log;
            response.setMessageBody(&closed);
            QCOMPARE(log.lines(), QStringList{"critical Failed to set QIODevice for Read/Write"});
        }
        // The refusal is announced too, so a listener must expect a response whose body is null.
        QCOMPARE(ready.count(), 2);
        QCOMPARE(response.messageBody(), nullptr);
        QCOMPARE(closed.parent(), nullptr);
        QVERIFY(!buffer->isOpen());
    }

    void fileETag_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("tagged");
        QTest::newRow("octet-stream") << "application/octet-stream" << true;
        QTest::newRow("other type") << "text/plain" << false;
        QTest::newRow("case differs") << "Application/Octet-Stream" << false;
    }

    // The tag is the SHA-1 of the path and the modification time in milliseconds; the content
    // plays no part in it.
    void fileETag()
    {
        QFETCH(QString, contentType);
        QFETCH(bool, tagged);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("content");
        }
        // Builds a new response per call. The content type is set first, since the tag is looked
        // up right after the body is set. The response owns the file and deletes it on return.
        auto tagFor = [&]() {
            HttpResponse response;
            response.setContentType(contentType);
            auto *file = new QFile(path);
            // This text matches neither an empty tag nor a hash, so a failed open fails the row
            // either way.
            if (!file->open(QIODevice::ReadOnly))
                return QString("not opened");
            response.setMessageBody(file);
            return response.headers().hasHeader("etag") ? response.headers().header("ETag") : QString();
        };
        const QString tag = tagFor();
        if (!tagged) {
            QCOMPARE(tag, QString());
            return;
        }
        const QDateTime modified = QFileInfo(path).lastModified();
        const QByteArray expected = QCryptographicHash::hash(
            path.toUtf8() + modified.toString("yyyy-MM-dd'T'HH:mm:ss.zzz").toUtf8(), QCryptographicHash::Sha1)
                                        .toHex();
        QCOMPARE(tag, QString::fromLatin1(expected));
        QCOMPARE(tagFor(), tag);

        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // Moving the time back by a minute changes the tag although the bytes stay the same, and
        // does not depend on how finely the file system keeps time.
        QVERIFY(touched.setFileTime(modified.addSecs(-60), QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(tagFor() != tag);
    }

    // A requested status outside the redirect range is replaced by 303, with 399 and 400 on either
    // side of the upper edge.
    void sendOperations_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("sent");
        QTest::newRow("200 becomes 303") << 200 << 303;
        QTest::newRow("301 kept") << 301 << 301;
        QTest::newRow("399 kept") << 399 << 399;
        QTest::newRow("400 becomes 303") << 400 << 303;
    }

    void sendOperations()
    {
        QFETCH(int, requested);
        QFETCH(int, sent);
        HttpResponse response;
        QSignalSpy ready(&response, &HttpResponse::responseReady);
        // An earlier Location must be replaced, not joined by a second one.
        response.headers().addHeader("Location", "/old");
        response.sendRedirect("/new", requested);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(response.statusCode().value(), sent);
        QCOMPARE(response.headers().headersText(), QByteArray("Connection: keep-alive\r\nLocation: /new\r\n"));

        response.setMessageBody(QByteArray("kept"));
        // Sends only a new status: the body set before stays, and the count rises from 1 to 2
        // through this call alone.
        response.sendStatusCode(500);
        QCOMPARE(ready.count(), 2);
        QCOMPARE(response.statusCode().value(), 500);
        QCOMPARE(response.messageBody()->readAll(), QByteArray("kept"));
    }

    void contextPairsRequestAndResponse()
    {
        // If a check fails and returns early, this owner still deletes the context.
        QObject owner;
        auto *request = new HttpRequest(nullptr, HttpMethod::Get, "/", HttpContent(), QByteArray(),
                                        HttpMultipartFormData());
        auto *context = new HttpRequestContext(nullptr, request);
        context->setParent(&owner);
        QCOMPARE(context->request(), request);
        QCOMPARE(request->parent(), context);
        QCOMPARE(context->response()->parent(), context);
        QCOMPARE(context->httpServer(), nullptr);

        // The context passes on the signal of its response, so a listener needs to connect to the
        // context only.
        QSignalSpy ready(context, &HttpRequestContext::responseReady);
        context->response()->sendStatusCode(204);
        QCOMPARE(ready.count(), 1);

        QPointer<HttpRequest> requestGuard = request;
        // The request goes with its context, so no pointer to it may be used after this. The
        // context also leaves its owner here and is not deleted twice.
        delete context;
        QVERIFY(requestGuard.isNull());
    }
};

QTEST_GUILESS_MAIN(HttpResponseTest)
#include "HttpResponseTest.moc"
