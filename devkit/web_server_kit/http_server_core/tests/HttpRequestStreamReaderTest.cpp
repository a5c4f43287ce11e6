/*
 * Feeds bytes to an HttpRequestStreamReader and checks the requests, errors and refusals it
 * announces. The main test is a table: Session drives a reader over a fed device, render turns
 * each request into one line of text, and the lines are compared with the row's. The other tests
 * cover the restart after an error, the life of part files, the priority and cost of handling
 * parts, and input from a real socket. Requests arrive by signal and belong to the receiver, which
 * deletes them. Parts may be written on a thread pool, so a check on a large part has to let the
 * event loop run first.
 */
#include "HttpRequest.h"
#include "HttpRequestStreamReader.h"
#include "PartFileWriter.h"

#include "FeedDevice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

using http_server_core_impl::HttpRequestStreamReader;
using http_server_core_impl::PartFileWriter;

namespace {

// The array is indexed by the enum's number, so its order must match the order in which HttpMethod
// declares its values, and a method added there needs a name here.
QString methodName(HttpMethod method)
{
    static const char *names[] = {"Get", "Head", "Post", "Put", "Delete", "Connect", "Options", "Trace", "Patch"};
    return QString::fromLatin1(names[int(method)]);
}

// One line per request with everything the reader derived from the bytes.
QString render(const HttpRequest *request)
{
    QString text = methodName(request->method()) + ' ' + request->uri();
    // Nothing is put between the colon and the value, so a blank that the reader left in the value
    // shows up: "X-B:  b" is rendered as "X-B: b".
    for (const HttpHeader &header : request->headers().headers())
        text += " | " + header.name() + ':' + header.value();
    if (!request->body().isEmpty())
        text += " || body=" + QString::fromLatin1(request->body());
    const HttpMultipartFormData form = request->multipartFormData();
    if (!form.boundary().isEmpty() || !form.parts().isEmpty())
        text += " || boundary=" + form.boundary();
    for (const HttpMultipartFormDataPart &part : form.parts()) {
        text += " || part";
        for (const HttpHeader &header : part.headers().headers())
            text += " | " + header.name() + ':' + header.value();
        for (const HttpHeader &parameter : part.dispositionParameters())
            text += " ; " + parameter.name() + '=' + parameter.value();
        const QByteArray content = part.body()->readAll();
        text += part.hasBody() ? " = " + QString::fromLatin1(content) : QString(" (no body)");
        // Hashes the stored bytes again and compares with the hash the part carries. A difference
        // changes the text, so each row with parts checks the hash too, the empty part included.
        if (part.bodySha1() != QCryptographicHash::hash(content, QCryptographicHash::Sha1))
            text += " (hashed other bytes)";
        // Reading left the body at its end; this puts it back at the start for a later reader.
        part.body()->seek(0);
    }
    return text;
}

// Drives a reader over a fed device and records what it announces, up to
// and including the first error (after an error what follows depends on how
// much was buffered at that moment).
class Session : public QObject
{
public:
    Session() : reader(&device, nullptr)
    {
        // A request that arrives after the stop is not recorded but still has to be deleted, as
        // the receiver owns it.
        connect(&reader, &HttpRequestStreamReader::httpRequestReady, this, [this](HttpRequest *request) {
            if (!stopped)
                events.append(render(request));
            delete request;
        });
        connect(&reader, &HttpRequestStreamReader::error, this, [this] {
            if (!stopped)
                events.append("error");
            stopped = true;
        });
        // A refusal hands over a request as well, and ends the recording just as an error does.
        connect(&reader, &HttpRequestStreamReader::refused, this, [this](HttpRequest *request, int statusCode) {
            if (!stopped)
                events.append(QStringLiteral("refused %1").arg(statusCode));
            stopped = true;
            delete request;
        });
    }

    void feed(const QByteArray &bytes)
    {
        device.feed(bytes);
        settle();
    }

    // Lets the zero-delay calls for already buffered requests run, and the
    // part files' writes on the pool.
    void settle()
    {
        // Ends only after three passes in a row that brought no event and left the device's input
        // as it was. Any change starts the count again, because a write that finishes in one pass
        // may let the reader go on in the next.
        for (int quiet = 0; quiet < 3;) {
            const qsizetype before = events.size();
            const qint64 available = device.bytesAvailable();
            // The pools are emptied before the events are processed, so that what their tasks
            // queued for this thread is delivered in the same pass.
            PartFileWriter::pool()->waitForDone();
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            quiet = (events.size() == before && device.bytesAvailable() == available) ? quiet + 1 : 0;
        }
    }

    // Declared before the reader, which gets its address: members are built in this order and
    // destroyed in the reverse one, so the device outlives the reader.
    FeedDevice device;
    HttpRequestStreamReader reader;
    QStringList events;
    bool stopped = false;
};

QByteArray repeated(char c, int count)
{
    return QByteArray(count, c);
}

// Sends no Content-Length, so only the final delimiter tells where the body ends.
QByteArray multipartPost(const QByteArray &body, const QByteArray &method = "POST")
{
    return method + " /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n" + body;
}

// What render yields for a multipartPost request, less the method's name in front, which each row
// adds itself.
const QString MultipartHeader = " /up | Content-Type:multipart/form-data; boundary=B || boundary=B";

// Counts the times a reader asked it for bytes: each one is a look at the
// socket's input.
class CountingFeedDevice : public FeedDevice
{
public:
    int reads = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++reads;
        return FeedDevice::readData(data, maxSize);
    }
};

} // namespace

class HttpRequestStreamReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the bytes sent and the events they must produce, in order. An error or a
    // refusal is the last event of its row, since Session records nothing after it.
    void streams_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("get") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << QStringList{"Get / | Host:x"};
        // The method is matched without regard to case, while the target is taken as sent, its
        // query included.
        QTest::newRow("lower-case method, target kept")
            << QByteArray("get /a?b=1 HTTP/1.0\r\n\r\n") << QStringList{"Get /a?b=1"};
        // The request line must be three words with one blank between them; a second blank is not
        // skipped.
        QTest::newRow("two blanks") << QByteArray("GET  / HTTP/1.1\r\n\r\n") << QStringList{"error"};
        QTest::newRow("two words") << QByteArray("GET /\r\n\r\n") << QStringList{"error"};
        QTest::newRow("unknown method") << QByteArray("PROPFIND / HTTP/1.1\r\n\r\n") << QStringList{"error"};
        QTest::newRow("request line too short") << QByteArray("G\n") << QStringList{"error"};
        QTest::newRow("empty request line") << QByteArray("\r\n") << QStringList{"error"};

        // The value starts two characters behind the colon, whatever the first of them is:
        // "X-C:b:c" gives ":c", and "X-B:  b" keeps one of its two blanks. A blank before the
        // colon stays in the name, and an empty value is allowed.
        QTest::newRow("header forms")
            << QByteArray("GET / HTTP/1.1\r\nX-A: b\r\nX-B:  b\r\nX-C:b:c\r\nX-D : b\r\nX-E:\r\nx-a: 2\r\n\r\n")
            << QStringList{"Get / | X-A:b | X-B: b | X-C::c | X-D :b | X-E: | x-a:2"};
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\nHost x\r\n\r\n") << QStringList{"error"};
        // A lone line feed is one byte, shorter than the CR LF that ends a head, so it is an error
        // and not the end of the head.
        QTest::newRow("header line of one byte") << QByteArray("GET / HTTP/1.1\r\n\n") << QStringList{"error"};

        // The length alone ends the body: the byte behind the c already belongs to the next
        // request.
        QTest::newRow("post body then next request")
            << QByteArray("POST /p HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /n HTTP/1.1\r\n\r\n")
            << QStringList{"Post /p | Content-Length:3 || body=abc", "Get /n"};
        QTest::newRow("pipelined gets")
            << QByteArray("GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/1.1\r\n\r\nHEAD /3 HTTP/1.1\r\n\r\n")
            << QStringList{"Get /1", "Get /2", "Head /3"};
        // A content type promises a body, and without a length or a multipart boundary its end
        // cannot be known. With neither header, as in the next row, the request simply has no
        // body.
        QTest::newRow("post with type, no length")
            << QByteArray("POST / HTTP/1.1\r\nContent-Type: text/plain\r\n\r\nabc") << QStringList{"error"};
        QTest::newRow("post with neither") << QByteArray("POST / HTTP/1.1\r\n\r\n") << QStringList{"Post /"};
        // HttpContent::contentLength() also returns -1 for a missing header, so this request is
        // read as one without a length. Other negative numbers, as in the next row, are errors.
        QTest::newRow("length -1 is absent")
            << QByteArray("PUT / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << QStringList{"Put / | Content-Length:-1"};
        QTest::newRow("other negative length")
            << QByteArray("PATCH / HTTP/1.1\r\nContent-Length: -5\r\n\r\n") << QStringList{"error"};
        // The length is exactly the cap of 200 * 1024 * 1024 bytes, so the reader accepts it,
        // waits for the rest and announces nothing. One byte more, in the next row, is refused
        // with 413 from the head alone.
        QTest::newRow("largest length waits for its body")
            << QByteArray("DELETE / HTTP/1.1\r\nContent-Length: 209715200\r\n\r\nabc") << QStringList{};
        QTest::newRow("length above the cap")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 209715201\r\n\r\n") << QStringList{"refused 413"};
        // No body is read for a GET, so its five announced bytes would be mixed up with the next
        // request. Nothing more is read after it, and its Connection header is gone.
        QTest::newRow("get with a length is the last request")
            << QByteArray("GET /a HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: 5\r\n\r\nGET /x HTTP/1.1\r\n\r\n")
            << QStringList{"Get /a | Content-Length:5"};
        // Chunked bodies are not decoded. With a content type the missing length is an error;
        // without one, as in the next row, the request is announced with no body and the chunks
        // are left unread.
        QTest::newRow("chunked with type")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Type: text/plain\r\n\r\n3\r\nabc\r\n")
            << QStringList{"error"};
        QTest::newRow("chunked without type is the last request")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
            << QStringList{"Post / | Transfer-Encoding:chunked"};
        QTest::newRow("expect continue")
            << QByteArray("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\nok")
            << QStringList{"Post / | Expect:100-continue | Content-Length:2 || body=ok"};

        // A request that a proxy in front may frame otherwise is read as
        // ever, loses its Connection header, so that its answer closes the
        // connection, and is the last one read: what follows would be taken
        // from bytes the proxy sent as its body, or the other way round.
        const auto keptAlive = [](const QByteArray &method, const QByteArray &headers, const QByteArray &body) {
            // Puts a second request behind each body. A row that expects "Get /next" shows that
            // reading goes on; one that lacks it shows that the first request was the last, and
            // its text then has no Connection header either.
            return method + " /a HTTP/1.1\r\nConnection: keep-alive\r\n" + headers + "\r\n" + body
                   + "GET /next HTTP/1.1\r\n\r\n";
        };
        QTest::newRow("kept alive, next request follows")
            << keptAlive("POST", "Content-Length: 3\r\n", "abc")
            << QStringList{"Post /a | Connection:keep-alive | Content-Length:3 || body=abc", "Get /next"};
        // Zeros and blanks around the number leave no doubt about its value, 3, so the connection
        // stays in use. The header's value keeps them as sent.
        QTest::newRow("length with leading zeros and blanks, next request follows")
            << keptAlive("POST", "Content-Length:  003 \r\n", "abc")
            << QStringList{"Post /a | Connection:keep-alive | Content-Length: 003  || body=abc", "Get /next"};
        QTest::newRow("get with length 0, next request follows")
            << keptAlive("GET", "Content-Length: 0\r\n", "")
            << QStringList{"Get /a | Connection:keep-alive | Content-Length:0", "Get /next"};
        // The number is still read as 3 and the body taken, but HTTP allows only digits in a
        // length, so another reader may see it differently.
        QTest::newRow("length with a sign") << keptAlive("POST", "Content-Length: +3\r\n", "abc")
                                            << QStringList{"Post /a | Content-Length:+3 || body=abc"};
        QTest::newRow("length -1") << keptAlive("PUT", "Content-Length: -1\r\n", "abc")
                                   << QStringList{"Put /a | Content-Length:-1"};
        // The number is 2 to the power of 64 plus 3, which would wrap round to 3 in 64 bits. It
        // counts as no length instead, so abc does not become a body.
        QTest::newRow("length past 64 bits")
            << keptAlive("POST", "Content-Length: 18446744073709551619\r\n", "abc")
            << QStringList{"Post /a | Content-Length:18446744073709551619"};
        QTest::newRow("length as a list") << keptAlive("POST", "Content-Length: 3, 3\r\n", "abc")
                                          << QStringList{"Post /a | Content-Length:3, 3"};
        // The first length decides how much is read, 3 bytes and not 25. Having two is enough to
        // make this the last request, even when they agree, as in the next row.
        QTest::newRow("two lengths") << keptAlive("POST", "Content-Length: 3\r\nContent-Length: 25\r\n", "abc")
                                     << QStringList{"Post /a | Content-Length:3 | Content-Length:25 || body=abc"};
        QTest::newRow("same length twice")
            << keptAlive("POST", "Content-Length: 3\r\ncontent-length: 3\r\n", "abc")
            << QStringList{"Post /a | Content-Length:3 | content-length:3 || body=abc"};
        // The character behind the colon is skipped, here the 1, so the length is read as 3
        // although 13 bytes follow. A proxy would take all 13 as the body.
        QTest::newRow("length without a blank") << keptAlive("POST", "Content-Length:13\r\n", "abcdefghij...")
                                                << QStringList{"Post /a | Content-Length:3 || body=abc"};
        // The blank makes this another name than Content-Length, so no body is read, while a proxy
        // may ignore the blank and expect three bytes.
        QTest::newRow("length name with a blank") << keptAlive("POST", "Content-Length : 3\r\n", "abc")
                                                  << QStringList{"Post /a | Content-Length :3"};
        // Two bytes are cut off as the line's end, here the 3 and the line feed, so 13 becomes 1
        // and the body is the single byte a.
        QTest::newRow("length line ending in a line feed alone")
            << keptAlive("POST", "Content-Length: 13\n", "abcdefghij...")
            << QStringList{"Post /a | Content-Length:1 || body=a"};
        // The form feed stays in the name, so the reader finds no length here; the same holds for
        // the vertical tab in the next row.
        QTest::newRow("length name after a form feed") << keptAlive("POST", "\fContent-Length: 3\r\n", "abc")
                                                       << QStringList{"Post /a | \fContent-Length:3"};
        QTest::newRow("length name before a vertical tab") << keptAlive("POST", "Content-Length\v: 3\r\n", "abc")
                                                           << QStringList{"Post /a | Content-Length\v:3"};
        // A carriage return alone does not end a line here: the length stays inside the value of
        // X-A and has no effect. A proxy that ends the line there would see a length of 3.
        QTest::newRow("length behind a carriage return in a header")
            << keptAlive("POST", "X-A: b\rContent-Length: 3\r\n", "abc")
            << QStringList{"Post /a | X-A:b\rContent-Length: 3"};
        // The text behind the carriage return is part of the request line's last word, which the
        // events do not show. The Connection header that follows it is dropped all the same.
        QTest::newRow("length behind a carriage return in the request line")
            << QByteArray("POST /a HTTP/1.1\rContent-Length:3\r\nConnection: keep-alive\r\n\r\nabcGET /next HTTP/1.1\r\n\r\n")
            << QStringList{"Post /a"};
        // The length wins over the chunked coding: the body is the first three bytes behind the
        // head, "1c" and the carriage return.
        QTest::newRow("chunked with a length")
            << keptAlive("POST", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", "1c\r\n")
            << QStringList{"Post /a | Transfer-Encoding:chunked | Content-Length:3 || body=1c\r"};
        // The length of 22 is exactly that of the request that follows, which a proxy could
        // therefore take for this request's body.
        QTest::newRow("head with a length") << keptAlive("HEAD", "Content-Length: 22\r\n", "")
                                            << QStringList{"Head /a | Content-Length:22"};
        // This form is 17 bytes long: 5 for the first delimiter line, 2 for the empty line, 3 for
        // the x and its line end, and 7 for the final delimiter.
        const QByteArray form = "--B\r\n\r\nx\r\n--B--\r\n";
        const QByteArray formType = "Content-Type: multipart/form-data; boundary=B\r\n";
        QTest::newRow("multipart of its length, next request follows")
            << keptAlive("POST", formType + "Content-Length: 17\r\n", form)
            << QStringList{"Post /a | Connection:keep-alive | Content-Type:multipart/form-data; boundary=B"
                           " | Content-Length:17 || boundary=B || part = x",
                           "Get /next"};
        // 39 is the form's 17 bytes plus the 22 of the next request, which thus lies within the
        // announced body and must not be read as a request.
        QTest::newRow("multipart with an epilogue in its length")
            << keptAlive("POST", formType + "Content-Length: 39\r\n", form)
            << QStringList{"Post /a | Content-Type:multipart/form-data; boundary=B | Content-Length:39"
                           " || boundary=B || part = x"};

        QTest::newRow("multipart one part")
            << multipartPost("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nhello\r\n--B--\r\n")
            << QStringList{"Post" + MultipartHeader
                           + " || part | Content-Disposition:form-data; name=\"a\" ; name=a = hello"};
        QTest::newRow("multipart, quoted boundary after another parameter")
            << QByteArray("POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; charset=utf-8; boundary=\"B\"\r\n\r\n"
                          "--B\r\n\r\nhello\r\n--B--\r\n")
            << QStringList{"Post /up | Content-Type:multipart/form-data; charset=utf-8; boundary=\"B\" || boundary=B"
                           " || part = hello"};
        // Blanks inside the quoted file name are kept. The second part has neither headers nor
        // content, which is allowed and leaves a part without a body between the two others.
        QTest::newRow("multipart parts in order, empty part")
            << multipartPost("--B\r\nContent-Disposition: form-data; name=a; filename=\" my file.txt \"\r\n"
                             "Content-Type: text/plain\r\n\r\none\r\n--B\r\n\r\n\r\n--B\r\n\r\nthree\r\n--B--\r\n",
                             "PUT")
            << QStringList{"Put" + MultipartHeader
                           + " || part | Content-Disposition:form-data; name=a; filename=\" my file.txt \""
                             " | Content-Type:text/plain ; name=a ; filename= my file.txt  = one"
                             " || part (no body) || part = three"};
        // Only CR LF, two dashes and the boundary, followed by a line end or two more dashes, end
        // a part. Before the final delimiter stand two carriage returns: the first is content, the
        // second starts the delimiter, so the search has to begin anew at the second.
        QTest::newRow("multipart near-delimiters are content")
            << multipartPost("--B\r\n\r\na\rb\r\n--C\r\n\r\n-B\r\n--BB\r\n--B \r\n\r\r\n--B--\r\n", "PATCH")
            << QStringList{"Patch" + MultipartHeader + " || part = a\rb\r\n--C\r\n\r\n-B\r\n--BB\r\n--B \r\n\r"};
        // Written and hashed in several pieces.
        const QByteArray large = QByteArray("ab\r\n-").repeated(300000);
        // The content is 1,500,000 bytes long, and each of its five-byte pieces holds CR LF and a
        // dash, the start of a delimiter that then breaks off.
        QTest::newRow("multipart part over several write buffers")
            << multipartPost("--B\r\n\r\n" + large + "\r\n--B--\r\n")
            << QStringList{"Post" + MultipartHeader + " || part = " + QString::fromLatin1(large)};
        // The body goes on past its announced single byte, which is an error even though its
        // delimiters are complete.
        QTest::newRow("multipart past its content length")
            << QByteArray("DELETE /up HTTP/1.1\r\nContent-Length: 1\r\n"
                          "Content-Type: multipart/form-data; boundary=B\r\n\r\n--B\r\n\r\nx\r\n--B--\r\n"
                          "GET /next HTTP/1.1\r\n\r\n")
            << QStringList{"error"};
        // The body sent so far is 13 bytes long: 7 up to the content and 6 of content. The error
        // has to come once the 10 announced bytes are passed, without waiting for a delimiter.
        QTest::newRow("multipart running past its content length stops there")
            << QByteArray("POST /up HTTP/1.1\r\nContent-Length: 10\r\n"
                          "Content-Type: multipart/form-data; boundary=B\r\n\r\n--B\r\n\r\nabcdef")
            << QStringList{"error"};
        // The body has to start with the delimiter; text in front of it is not skipped.
        QTest::newRow("multipart preamble") << multipartPost("preamble\r\n--B\r\n\r\nx\r\n--B--\r\n")
                                            << QStringList{"error"};
        QTest::newRow("multipart final delimiter first") << multipartPost("--B--\r\n") << QStringList{"error"};
        QTest::newRow("multipart part header without colon")
            << multipartPost("--B\r\nbroken\r\n\r\nx\r\n--B--\r\n") << QStringList{"error"};
        // The reader leaves a GET's form alone, so the delimiter line is taken for the next
        // request line and fails there.
        QTest::newRow("multipart on a get is not read")
            << QByteArray("GET / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n--B\r\n")
            << QStringList{"Get / | Content-Type:multipart/form-data; boundary=B", "error"};

        // Besides the target the line has 15 bytes: "GET " is 4, and " HTTP/1.1" with its line end
        // is 11. The target of 32753 bytes brings it to the limit of 32768, and the next row adds
        // one more.
        const QByteArray longTarget = "/" + repeated('a', 32768 - 16);
        QTest::newRow("request line of 32768 bytes")
            << QByteArray("GET " + longTarget + " HTTP/1.1\r\n\r\n") << QStringList{"Get " + longTarget};
        QTest::newRow("request line of 32769 bytes")
            << QByteArray("GET " + longTarget + "a HTTP/1.1\r\n\r\n") << QStringList{"error"};
        // No line end ever comes, so the error must come from the length alone, or the reader
        // would buffer without limit.
        QTest::newRow("endless request line") << repeated('G', 40000) << QStringList{"error"};

        // The block counts every line, the final empty one included.
        const QByteArray requestLine = "GET / HTTP/1.1\r\n";
        // The name, colon and blank take 3 bytes and the line end 2, so 32761 letters make a line
        // of 32766. The empty line's 2 bytes fill the block to 32768.
        const QByteArray fullBlockHeader = "X: " + repeated('v', 32768 - 2 - 5) + "\r\n";
        QTest::newRow("header block of 32768 bytes")
            << QByteArray(requestLine + fullBlockHeader + "\r\n")
            << QStringList{"Get / | X:" + QString(repeated('v', 32768 - 7))};
        // Puts "X: v" in place of "X: ", which makes the block one byte too long.
        QTest::newRow("header block of 32769 bytes")
            << QByteArray(requestLine + "X: v" + fullBlockHeader.mid(3) + "\r\n") << QStringList{"error"};
        QTest::newRow("header line of 32769 bytes")
            << QByteArray(requestLine + "X: " + repeated('v', 32769 - 5) + "\r\n\r\n") << QStringList{"error"};
        QTest::newRow("endless header line") << QByteArray(requestLine + repeated('h', 40000)) << QStringList{"error"};
        QTest::newRow("endless multipart opening line")
            << multipartPost("--B" + repeated('-', 40000)) << QStringList{"error"};
    }

    // Sends each input in several ways, since the events must not depend on how the bytes are
    // divided among arrivals.
    void streams()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, expected);

        Session whole;
        whole.feed(input);
        QCOMPARE(whole.events, expected);

        // Each byte gets its own settle, with several rounds of the event loop, so long inputs are
        // only sent whole.
        if (input.size() <= 2000) {
            Session byteByByte;
            for (char c : input)
                byteByByte.feed(QByteArray(1, c));
            QCOMPARE(byteByByte.events, expected);
        }
        // Tries each place the input can be cut, with a new Session for each, to catch a reader
        // that loses its place inside a line end, a delimiter or a body. The number of bytes sent
        // grows with the square of the size, hence the lower limit.
        if (input.size() <= 300) {
            for (qsizetype split = 1; split < input.size(); ++split) {
                Session twoPieces;
                twoPieces.feed(input.left(split));
                twoPieces.feed(input.mid(split));
                // Compared by hand so that the failure can name the place of the cut.
                if (twoPieces.events != expected)
                    QFAIL(qPrintable("split at " + QString::number(split) + ": " + twoPieces.events.join(" // ")));
            }
        }
    }

    void errorDiscardsBufferedBytesAndStartsAfresh()
    {
        Session session;
        QSignalSpy errors(&session.reader, &HttpRequestStreamReader::error);
        QSignalSpy requests(&session.reader, &HttpRequestStreamReader::httpRequestReady);
        // BREW is no known method. The valid request behind it is thrown away with the rest of the
        // buffer, because after an error the start of the next request cannot be trusted.
        session.device.feed("BREW / HTTP/1.1\r\nGET /lost HTTP/1.1\r\n\r\n");
        session.settle();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(requests.count(), 0);
        QCOMPARE(session.device.bytesAvailable(), qint64(0));

        // Only the recording has to be switched on again; the reader itself is ready for a new
        // request without any call.
        session.stopped = false;
        session.events.clear();
        session.feed("GET /fresh HTTP/1.1\r\n\r\n");
        QCOMPARE(session.events, QStringList{"Get /fresh"});
    }

    void secondPipelinedRequestComesFromTheEventLoop()
    {
        Session session;
        session.device.feed("GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/1.1\r\n\r\n");
        // Feeding does not run the event loop, so only the first request has been announced here;
        // settle lets the second one follow.
        QCOMPARE(session.events, QStringList{"Get /1"});
        session.settle();
        QCOMPARE(session.events, (QStringList{"Get /1", "Get /2"}));
    }

    void multipartFilesLiveWithTheirParts_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("the system's temporary folder") << QString();
        QTest::newRow("a folder of their own, made when missing") << QStringLiteral("parts/of/uploads");
        // A plain file named taken is created below, so no folder can be made under that name.
        QTest::newRow("a folder that cannot be made") << QStringLiteral("taken/parts");
    }
    // Each part's file lives as long as the part, in the folder it was given
    // or else in the temporary one, and goes with a refused or unfinished body.
    void multipartFilesLiveWithTheirParts()
    {
        QFETCH(QString, folder);
        QTemporaryDir tempDir;
        QVERIFY(tempDir.isValid());
        const QByteArray previousTmp = qgetenv("TMPDIR");
        const QString systemFolder = tempDir.filePath(QStringLiteral("system"));
        QVERIFY(QDir().mkpath(systemFolder));
        // On Unix, Qt takes the temporary folder from TMPDIR. Pointing it at a folder of this
        // test's own keeps other open temporary files out of the count, and it must happen before
        // the first part file is made.
        qputenv("TMPDIR", systemFolder.toLocal8Bit());
        // In the way of the folder of that name.
        QFile taken(tempDir.filePath(QStringLiteral("taken")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        const QString partFolder = folder.isEmpty() ? QString() : tempDir.filePath(folder);
        // Only the folder that can be made gets the files; with none given, or one that cannot be
        // made, they go to the system's folder.
        const QString expectedFolder = folder.startsWith(QLatin1String("parts")) ? partFolder : systemFolder;
        // Part files may have no name on disk; count the open ones instead.
        auto files = [&] {
            int count = 0;
            // The System flag is needed because Qt lists a link whose target does not exist only
            // with it, and the link of a nameless file is of that kind.
            for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files)) {
                // Linux shows a nameless file as a path in its folder with a mark that it is
                // deleted, so comparing the start of the path still finds it.
                if (fd.symLinkTarget().startsWith(expectedFolder + '/'))
                    ++count;
            }
            return count;
        };

        FeedDevice device;
        HttpRequestStreamReader reader(&device, nullptr);
        reader.setPartFileFolder(partFolder);
        QList<HttpRequest *> requests;
        QSignalSpy errors(&reader, &HttpRequestStreamReader::error);
        connect(&reader, &HttpRequestStreamReader::httpRequestReady, this,
                [&requests](HttpRequest *request) { requests.append(request); });

        device.feed(multipartPost("--B\r\n\r\none\r\n--B\r\n\r\ntwo\r\n--B--\r\n"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(files(), 2);
        // The copy shares the part's file. Deleting the request therefore closes only the first
        // part's file, and the second stays readable through the copy.
        HttpMultipartFormDataPart kept = requests.first()->multipartFormData().parts().at(1);
        delete requests.takeFirst();
        QCOMPARE(files(), 1);
        QCOMPARE(kept.body()->readAll(), QByteArray("two"));
        // Overwriting the copy lets go of the last hold on the file, which closes it.
        kept = HttpMultipartFormDataPart();
        QCOMPARE(files(), 0);

        // A refused body takes the parts read so far, and their files, along.
        device.feed(multipartPost("--B\r\n\r\none\r\n--B\r\n\r\ntw"));
        // The second part is unfinished but already has its file, which the error below must
        // release together with the finished first one.
        QCOMPARE(files(), 2);
        device.feed("o\r\n--B\r\nno colon\r\n");
        QCOMPARE(errors.count(), 1);
        QCOMPARE(files(), 0);
        QVERIFY(requests.isEmpty());

        // An unfinished part's file goes with its reader.
        {
            // Declared before the reader is created and left only at the end of the block, so the
            // device is still there when the reader is deleted.
            FeedDevice other;
            auto *unfinished = new HttpRequestStreamReader(&other, nullptr);
            unfinished->setPartFileFolder(partFolder);
            other.feed(multipartPost("--B\r\n\r\npartial"));
            QCOMPARE(files(), 1);
            delete unfinished;
            QCOMPARE(files(), 0);
        }
        qputenv("TMPDIR", previousTmp);
    }

    void partWritesRunBelowTheReader_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("isPooled");
        QTest::newRow("a small part, written by the reader") << qsizetype(1000) << false;
        // Three full buffers and seven bytes, so that a last buffer that is not full is written as
        // well.
        QTest::newRow("whole buffers, written on the pool") << 3 * PartFileWriter::BufferSize + 7 << true;
    }
    // A part's writes and hashing run below the thread that reads the
    // connection, which serves other clients too; that thread keeps its
    // priority whichever way the part is written.
    void partWritesRunBelowTheReader()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, isPooled);
        // getpriority may return -1 as a valid niceness, so only errno tells a failure, and it has
        // to be cleared before the call. On Linux the niceness belongs to a thread, hence the
        // thread's number.
        errno = 0;
        const int readerNiceness = ::getpriority(PRIO_PROCESS, ::gettid());
        QCOMPARE(errno, 0);

        FeedDevice device;
        HttpRequestStreamReader reader(&device, nullptr);
        QStringList events;
        connect(&reader, &HttpRequestStreamReader::httpRequestReady, this, [&events](HttpRequest *request) {
            events.append(render(request));
            delete request;
        });
        QByteArray content(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char('a' + i % 26);
        device.feed(multipartPost("--B\r\n\r\n" + content + "\r\n--B--\r\n"));
        // Not waited for on the pool, whose wait ends its threads.
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events.first(), "Post" + MultipartHeader + " || part = " + QString::fromLatin1(content));
        // This is the thread that reads; if it lowered its own priority to write the small part,
        // it must have put it back by now.
        QCOMPARE(::getpriority(PRIO_PROCESS, ::gettid()), readerNiceness);

        // The pool's threads, by the name they take from it.
        QList<int> writerNiceness;
        // Linux lists each thread of the process as a folder here, with its name in comm and its
        // numbers in stat.
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
            // The kernel keeps 15 characters of a thread's name, and this one has 14, so it can be
            // compared whole; trimming takes off the line end.
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "PartFileWriter"
                || !stat.open(QIODevice::ReadOnly))
                continue;
            // The fields after the name; the niceness is the 19th of all.
            const QByteArray fields = stat.readAll();
            // The name may hold blanks itself, so the split starts behind its closing bracket. The
            // first piece is then field 3 of the line, and index 16 is field 3 + 16 = 19.
            writerNiceness.append(fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(16).toInt());
        }
        // A small part needs no pool thread, so its row asks for none; threads left from an
        // earlier row are still checked below.
        if (isPooled)
            QVERIFY(!writerNiceness.isEmpty());
        // A new thread starts with the niceness of the one that made it, and an ordinary process
        // cannot go below that. If the test already runs at a higher value than the pool's, that
        // value stays.
        for (const int niceness : std::as_const(writerNiceness))
            QCOMPARE(niceness, qMax(readerNiceness, PartFileWriter::PoolNiceness));
    }

    void partInputIsLookedAtOncePerArrival_data()
    {
        QTest::addColumn<int>("boundaryLength");
        QTest::newRow("usual boundary") << 40;
        QTest::newRow("long boundary") << 8000;
    }
    // A part's bytes are looked at once each time more of them arrives. A
    // carriage return may start the delimiter, so the reader looks ahead
    // the delimiter's length; a look at the socket's input for each one near
    // the end of what has come would copy all of it that is left, and a
    // part of carriage returns behind a long boundary would take time that
    // grows with the square of the boundary.
    void partInputIsLookedAtOncePerArrival()
    {
        QFETCH(int, boundaryLength);
        const QByteArray boundary(boundaryLength, 'b');
        CountingFeedDevice device;
        HttpRequestStreamReader reader(&device, nullptr);
        QStringList events;
        connect(&reader, &HttpRequestStreamReader::httpRequestReady, this, [&events](HttpRequest *request) {
            events.append(QString::number(request->multipartFormData().parts().value(0).body()->size()));
            delete request;
        });
        // Sends the head and the opening delimiter before counting starts, so that only looks at
        // the part's content are counted.
        device.feed("POST /up HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + boundary + "\r\n\r\n--"
                    + boundary + "\r\n\r\n");
        constexpr int Arrivals = 16;
        const int before = device.reads;
        // Each arrival is as long as the boundary and holds nothing but carriage returns, so each
        // of its bytes could be the start of the delimiter and none can be settled on its own.
        for (int arrival = 0; arrival < Arrivals; ++arrival)
            device.feed(QByteArray(boundaryLength, '\r'));
        const int reads = device.reads - before;
        device.feed("\r\n--" + boundary + "--\r\n");
        // None of the carriage returns may be lost or taken for the delimiter: with the boundary
        // of 8000 bytes the part has 16 * 8000 = 128000 bytes.
        QTRY_COMPARE(events, QStringList{QString::number(Arrivals * boundaryLength)});
        // Allows four looks per arrival, 64 in all, for both boundary lengths. A look for each
        // carriage return would come to thousands with the long one.
        QVERIFY2(reads <= 4 * Arrivals, qPrintable(QString::number(reads)));
    }

    void socketInput()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(server.waitForNewConnection(5000));
        QTcpSocket *socket = qobject_cast<QTcpSocket *>(server.nextPendingConnection());
        QVERIFY(socket);
        QVERIFY(client.waitForConnected(5000));

        // Bytes that arrived before the reader existed are read on the next
        // event-loop turn.
        client.write("GET /first HTTP/1.1\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(socket->bytesAvailable() > 0, 10000);

        HttpRequestStreamReader reader(socket, nullptr);
        QList<HttpRequest *> requests;
        connect(&reader, &HttpRequestStreamReader::httpRequestReady, this,
                [&requests](HttpRequest *request) { requests.append(request); });
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 10000);
        QCOMPARE(requests.first()->uri(), QString("/first"));
        QCOMPARE(requests.first()->socket(), socket);
        // 0 is Qt's value for no limit: a request without a multipart body leaves the socket's
        // buffer as it was.
        QCOMPARE(socket->readBufferSize(), qint64(0));

        // A multipart body larger than the capped read buffer still arrives whole.
        QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // As 7 leaves a remainder of 1 when divided by 6, this walks through the six characters in
        // order. The content thus repeats CR LF, one dash and B, which is one dash short of the
        // delimiter.
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = "ab\r\n-B"[i * 7 % 6];
        client.write(multipartPost("--B\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n" + content
                                   + "\r\n--B\r\n\r\nsecond\r\n--B--\r\nGET /after HTTP/1.1\r\n\r\n"));
        // Both the form and the GET sent right behind it must arrive, so the end of the body has
        // to be found exactly.
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 3, 60000);
        // The cap set for the multipart body is still in place after the later GET; it is not
        // lifted when the body ends.
        QCOMPARE(socket->readBufferSize(), HttpRequestStreamReader::MultipartReadBufferSize);
        const QList<HttpMultipartFormDataPart> parts = requests.at(1)->multipartFormData().parts();
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts.at(0).body()->readAll() == content);
        QCOMPARE(parts.at(1).body()->readAll(), QByteArray("second"));
        QCOMPARE(requests.at(2)->uri(), QString("/after"));
        // The test collected the requests and so owns them; the copied part list above may outlive
        // them, as parts keep their own files.
        qDeleteAll(requests);
    }
};

QTEST_GUILESS_MAIN(HttpRequestStreamReaderTest)
#include "HttpRequestStreamReaderTest.moc"
