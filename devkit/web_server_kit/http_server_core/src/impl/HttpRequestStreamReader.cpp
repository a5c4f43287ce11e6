/*
 * Turns a socket's bytes into requests, one at a time. m_reader points to the reader of the
 * current stage (request line, headers, body) and is replaced as each stage finishes, while the
 * pieces gather in m_data. A pass runs when input arrives or a read was scheduled, and ends when
 * it needs more input, the disk writes are behind, or the head awaits a verdict. Signals emitted
 * on the way may destroy this object, so they come last or are followed by a guard check.
 */
#include "HttpRequestStreamReader.h"

#include "HeldBodyBytes.h"
#include "HttpContentDefinedSizeBodyReader.h"
#include "HttpContentHeadersReader.h"
#include "HttpContentMultipartFormBodyReader.h"
#include "HttpContentRequestLineReader.h"
#include "HttpRequest.h"
#include "HttpRequestData.h"

#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace http_server_core_impl {

namespace {

// bodyReader lists the same four methods; the two must agree, since this decides whether a body is
// expected and that one how it is read.
bool takesBody(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
    case HttpMethod::Patch:
        return true;
    default:
        return false;
    }
}

} // namespace

HttpRequestStreamReader::HttpRequestStreamReader(QIODevice *socket, QObject *parent)
    : QObject(parent),
      m_socket(socket),
      m_data(new HttpRequestData),
      m_reader(new HttpContentRequestLineReader),
      m_maxMultipartParts(HttpContentMultipartFormBodyReader::MaxParts),
      m_maxMultipartBodyBytes(HttpContentMultipartFormBodyReader::MaxBodyBytes)
{
    connect(m_socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    // The bytes that told the connection apart as HTTP are already waiting.
    scheduleReadIfBuffered();
}

HttpRequestStreamReader::~HttpRequestStreamReader()
{
    // The body reader was given m_held as a plain pointer, so it is deleted first.
    delete m_reader;
    delete m_data;
    delete m_held;
}

// Taken up when a multipart body's reader is made; one that is already reading keeps the limits it
// was given.
void HttpRequestStreamReader::setMultipartLimits(int maxParts, qint64 maxBodyBytes)
{
    m_maxMultipartParts = maxParts;
    m_maxMultipartBodyBytes = maxBodyBytes;
}

// The size is compared as soon as the headers are read, and a budget is chosen when the body's
// reader is made, so set these before a request's head arrives.
void HttpRequestStreamReader::setBodyLimits(qint64 maxDefinedBodySize, std::shared_ptr<HttpBodyBudget> memoryBudget,
                                            std::shared_ptr<HttpBodyBudget> fileBudget)
{
    m_maxDefinedBodySize = maxDefinedBodySize;
    m_memoryBudget = std::move(memoryBudget);
    m_fileBudget = std::move(fileBudget);
}

// Takes up the request that headReady left waiting. A verdict that is not awaited, such as a
// second one, is ignored.
void HttpRequestStreamReader::continueAfterHead(HttpServer::HeadVerdict verdict)
{
    if (!m_awaitingHeadVerdict)
        return;
    m_awaitingHeadVerdict = false;
    // Set before startBody, where bodyReader chooses the budget by it.
    m_isAnonymousBody = verdict == HttpServer::HeadVerdict::ReadAnonymousBody;
    if (verdict == HttpServer::HeadVerdict::Answered) {
        stopReading();
        return;
    }
    // Body bytes may have come in with the head, and no further readyRead would announce them.
    if (startBody())
        scheduleReadIfBuffered();
}

// Makes the body's reader and asks the client to go on where it waits for that. False means the
// caller must return at once: the error path was taken, or a slot destroyed this object.
bool HttpRequestStreamReader::startBody()
{
    m_reader = bodyReader();
    if (!m_reader) {
        takeErrorPath();
        return false;
    }
    // An HTTP/1.0 client's expectation is ignored. A client that waits for
    // the interim answer sends nothing for a second otherwise.
    if (hasBodyToRead() && m_data->version == "HTTP/1.1"
        && m_data->headers.header(QStringLiteral("Expect")).trimmed().compare(QLatin1String("100-continue"),
                                                                             Qt::CaseInsensitive)
               == 0) {
        QPointer<HttpRequestStreamReader> guard(this);
        emit continueExpected();
        return bool(guard);
    }
    return true;
}

// Bytes that arrived during the pause have had their readyRead already, so resuming schedules a
// read for them.
void HttpRequestStreamReader::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (!m_paused)
        scheduleReadIfBuffered();
}

HttpRequestStreamReader::Phase HttpRequestStreamReader::phase() const
{
    // This is also the answer while a head awaits its verdict and after reading has stopped, as
    // there is no reader then either.
    if (!m_reader)
        return Phase::BetweenRequests;
    switch (m_reader->kind()) {
    case HttpContentAbstractReader::RequestLine:
        // A request line is taken whole: bytes still buffered are its start.
        return m_socket && m_socket->bytesAvailable() > 0 ? Phase::Head : Phase::BetweenRequests;
    case HttpContentAbstractReader::Headers:
        return Phase::Head;
    default:
        return Phase::Body;
    }
}

// Leaves the timing of reads to the scheduler, which is called with true when the socket signals
// input and with false for a read this object asks for itself.
void HttpRequestStreamReader::setReadScheduler(ReadScheduler scheduler)
{
    m_readScheduler = std::move(scheduler);
    if (!m_socket)
        return;
    // Left connected, the socket would start a read directly besides telling the scheduler.
    disconnect(m_socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    connect(m_socket, &QIODevice::readyRead, this, [this] { m_readScheduler(true); });
}

void HttpRequestStreamReader::scheduleReadIfBuffered()
{
    if (m_socket && m_socket->bytesAvailable() > 0)
        scheduleRead();
}

void HttpRequestStreamReader::scheduleRead()
{
    // The timer runs the read from the event loop, not inside the caller, and Qt drops it if this
    // object is destroyed first.
    if (m_readScheduler)
        m_readScheduler(false);
    else
        QTimer::singleShot(0, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
}

// Schedules one read for a pass that ended Behind; the flag is cleared by reset and stopReading,
// so a late call for an abandoned body does nothing.
void HttpRequestStreamReader::onPartWritesMoved()
{
    // A part may be done with no input left to read.
    if (std::exchange(m_writesBehind, false))
        scheduleRead();
}

// Makes ready for the next request on the same socket. The anonymous mark and the last-request
// mark belong to one request and are cleared with it.
void HttpRequestStreamReader::reset()
{
    delete m_reader;
    delete m_data;
    delete m_held;
    m_held = nullptr;
    m_isAnonymousBody = false;
    m_data = new HttpRequestData;
    m_reader = new HttpContentRequestLineReader;
    m_writesBehind = false;
    m_isLastRequest = false;
}

// Drops the buffered input, so that what follows the bad bytes is not taken for a request. The
// signal comes last because a slot may destroy this object.
void HttpRequestStreamReader::takeErrorPath()
{
    if (m_socket)
        m_socket->readAll();
    reset();
    emit error();
}

// Ends parsing on this connection: with m_discarding set, later input is read just to be counted
// and dropped. m_data is replaced, not left null, because other methods use it without a check.
void HttpRequestStreamReader::stopReading()
{
    delete m_reader;
    m_reader = nullptr;
    delete m_data;
    m_data = new HttpRequestData;
    // The parts read so far go now, with their files.
    delete m_held;
    m_held = nullptr;
    m_writesBehind = false;
    m_discarding = true;
    if (m_socket)
        m_bytesConsumed += m_socket->readAll().size();
}

// Answers 413 for a body past its own limits and 503 when the shared budget has no room.
void HttpRequestStreamReader::refuse(int statusCode)
{
    if (statusCode != 413)
        qWarning() << "Request body refused: the bodies held by all connections take the room allowed";
    else if (!m_data->headers.multipartFormDataBoundary().isEmpty())
        qWarning().noquote() << QStringLiteral("Multipart body refused: more than %1 parts or %2 bytes")
                                    .arg(m_maxMultipartParts)
                                    .arg(m_maxMultipartBodyBytes);
    else
        qWarning().noquote() << QStringLiteral("Request body refused: more than %1 bytes").arg(m_maxDefinedBodySize);
    // Without headers the answer closes the connection.
    auto *request = new HttpRequest(qobject_cast<QTcpSocket *>(m_socket), m_data->method, m_data->uri,
                                    HttpContent(), QByteArray(), HttpMultipartFormData());
    // Runs after the request was made from m_data, which this replaces.
    stopReading();
    emit refused(request, statusCode);
}

// True lets the pass go on, though the reader may still be unfinished. After false the caller must
// return without touching members, as the refusal and error paths emit signals that may destroy
// this object.
bool HttpRequestStreamReader::readOk(int result)
{
    switch (result) {
    case HttpContentAbstractReader::Ok:
        return true;
    case HttpContentAbstractReader::PayloadTooLarge:
        refuse(413);
        return false;
    case HttpContentAbstractReader::Unavailable:
        refuse(503);
        return false;
    case HttpContentAbstractReader::Behind:
        // Not a failure: the pass ends here and onPartWritesMoved schedules the next one.
        m_writesBehind = true;
        return false;
    default:
        takeErrorPath();
        return false;
    }
}

// A multipart body counts even without a length, because its final delimiter ends it; other bodies
// need a length above zero.
bool HttpRequestStreamReader::hasBodyToRead() const
{
    return takesBody(m_data->method)
           && (!m_data->headers.multipartFormDataBoundary().isEmpty() || m_data->headers.contentLength() > 0);
}

// Tells whether another reader of the same bytes, such as a proxy, could place the request's end
// elsewhere. The request is still served, but as the connection's last. A GET with Content-Length
// 5 is in doubt, one with 0 is not.
bool HttpRequestStreamReader::isFramingInDoubt(bool hasLooseFramingHeader) const
{
    // Chunked coding is not read here, while a proxy in front decodes it.
    if (hasLooseFramingHeader || m_data->headers.hasHeader(QStringLiteral("Transfer-Encoding")))
        return true;
    // Taken whole here, a request line holding a carriage return ends there
    // for a reader that ends lines at one: a header follows it.
    if (m_data->uri.contains(QLatin1Char('\r')) || m_data->version.contains('\r'))
        return true;
    QString length;
    int lengths = 0;
    for (const HttpHeader &header : m_data->headers.headers()) {
        if (header.name().compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) {
            length = header.value();
            ++lengths;
        }
    }
    if (lengths == 0)
        return false;
    // Digits alone, which every reader takes for the same number: a sign,
    // a list or a number past 64 bits is read as another length, or as none.
    QStringView digits(length);
    // Surrounding blanks are no part of the number: " 42 " is read as 42.
    while (!digits.isEmpty() && (digits.front() == QLatin1Char(' ') || digits.front() == QLatin1Char('\t')))
        digits = digits.sliced(1);
    while (!digits.isEmpty() && (digits.back() == QLatin1Char(' ') || digits.back() == QLatin1Char('\t')))
        digits.chop(1);
    // Eighteen digits always fit in 64 bits, whose largest signed value has nineteen, so the
    // conversion below cannot overflow. A repeated header is in doubt even when both values are
    // equal.
    if (lengths > 1 || digits.isEmpty() || digits.size() > 18
        || !std::all_of(digits.begin(), digits.end(),
                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return true;
    // A method read without a body leaves the bytes its length announces
    // to be read as the next request.
    return !takesBody(m_data->method) && digits.toLongLong() != 0;
}

void HttpRequestStreamReader::checkMultipartLength()
{
    // Short of its length, the rest is an epilogue that would be read as
    // the next request here.
    const auto *multipart = dynamic_cast<const HttpContentMultipartFormBodyReader *>(m_reader);
    // With a length of 500 and a final delimiter that ends at byte 480, 20 bytes are left over and
    // the request becomes the last. Without a length the value is -1, which no byte count is
    // below.
    if (multipart && multipart->bytesRead() < m_data->headers.contentLength())
        m_isLastRequest = true;
}

// Chooses the body's reader from the method and headers; null sends the caller down the error
// path.
HttpContentAbstractReader *HttpRequestStreamReader::bodyReader()
{
    switch (m_data->method) {
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
    case HttpMethod::Patch:
        break;
    case HttpMethod::Get:
    case HttpMethod::Head:
    case HttpMethod::Connect:
    case HttpMethod::Options:
    case HttpMethod::Trace:
        // A request without a body gets a reader of size zero, so that it goes through the same
        // finishing step as the others.
        return new HttpContentDefinedSizeBodyReader(0);
    }

    const QByteArray boundary = m_data->headers.multipartFormDataBoundary();
    if (!boundary.isEmpty()) {
        // Paces the client while the parts go to disk.
        if (auto *tcpSocket = qobject_cast<QAbstractSocket *>(m_socket))
            tcpSocket->setReadBufferSize(MultipartReadBufferSize);
        // Without a budget m_held stays null and nothing is counted. An anonymous body draws on a
        // budget of its own.
        if (const std::shared_ptr<HttpBodyBudget> &budget = m_isAnonymousBody ? m_anonymousBudget : m_fileBudget)
            m_held = new HeldBodyBytes(budget);
        // Nothing past its length is read: a proxy in front sends what
        // follows as the next request, maybe another client's.
        return new HttpContentMultipartFormBodyReader(boundary, m_maxMultipartParts, m_maxMultipartBodyBytes,
                                                      m_held, m_partFileFolder,
                                                      PartFileWriter::Wake{this, [this] { onPartWritesMoved(); }},
                                                      m_data->headers.contentLength());
    }
    const qint64 length = m_data->headers.contentLength();
    // A content type without a length announces a body whose end is unknown, which is an error;
    // with neither, the body is empty.
    if (length == -1) {
        if (!m_data->headers.contentType().isEmpty())
            return nullptr;
        return new HttpContentDefinedSizeBodyReader(0);
    }
    // Any other negative length could never be satisfied.
    if (length < 0)
        return nullptr;
    if (const std::shared_ptr<HttpBodyBudget> &budget = m_isAnonymousBody ? m_anonymousBudget : m_memoryBudget)
        m_held = new HeldBodyBytes(budget);
    return new HttpContentDefinedSizeBodyReader(length, m_held);
}

// Passes the count on in pieces, each part's size with its body device and the in-memory body's
// size with the request, then drops the reader's own counter.
void HttpRequestStreamReader::handOverHeldBytes(HttpRequest *request)
{
    if (!m_held)
        return;
    for (const HttpMultipartFormDataPart &part : request->multipartFormData().parts()) {
        if (part.body())
            m_held->handOver(part.body()->size(), part.body().data());
    }
    m_held->handOver(request->body().size(), request);
    delete m_held;
    m_held = nullptr;
}

// Runs one pass and counts what it took from the socket. While paused or without a reader, the
// input stays in the socket for a later read.
void HttpRequestStreamReader::onTcpSocketReadyRead()
{
    if (!m_socket)
        return;
    if (m_discarding) {
        m_bytesConsumed += m_socket->readAll().size();
        return;
    }
    if (!m_reader || isPaused())
        return;
    const qint64 available = m_socket->bytesAvailable();
    QPointer<HttpRequestStreamReader> guard(this);
    readPass();
    if (!guard || !m_socket)
        return;
    // More may arrive during the pass than it reads, which would make the difference negative.
    m_bytesConsumed += std::max<qint64>(0, available - m_socket->bytesAvailable());
    emit readPassEnded();
}

// Carries one request through as many stages as the buffered input allows, and ends at the latest
// when that request is handed out. Needs a reader to be set, which its caller checks.
void HttpRequestStreamReader::readPass()
{
    if (!readOk(m_reader->read(m_socket)))
        return;
    for (;;) {
        if (!m_reader->isFinished())
            return;
        switch (m_reader->kind()) {
        case HttpContentAbstractReader::RequestLine: {
            auto *lineReader = static_cast<HttpContentRequestLineReader *>(m_reader);
            m_data->method = lineReader->method();
            m_data->uri = lineReader->target();
            m_data->version = lineReader->version();
            delete m_reader;
            m_reader = new HttpContentHeadersReader;
            break;
        }
        case HttpContentAbstractReader::Headers: {
            const auto *headersReader = static_cast<HttpContentHeadersReader *>(m_reader);
            m_data->headers = headersReader->headers();
            // Decided before m_reader is deleted, as the loose-header mark is the headers
            // reader's.
            m_isLastRequest = isFramingInDoubt(headersReader->hasLooseFramingHeader());
            delete m_reader;
            m_reader = nullptr;
            if (hasBodyToRead()) {
                const qint64 length = m_data->headers.contentLength();
                // Multipart bodies are held to their own cap while they are read; other bodies are
                // refused here by their announced length, before any body byte is taken.
                if (m_data->headers.multipartFormDataBoundary().isEmpty() && length > m_maxDefinedBodySize) {
                    refuse(413);
                    return;
                }
                if (m_headsChecked) {
                    // The head alone; it never keeps the connection open.
                    HttpContent headers = m_data->headers;
                    headers.removeHeader(QStringLiteral("Connection"));
                    auto *head = new HttpRequest(qobject_cast<QTcpSocket *>(m_socket), m_data->method, m_data->uri,
                                                 headers, QByteArray(), HttpMultipartFormData());
                    // Without a reader nothing is read until the verdict.
                    m_awaitingHeadVerdict = true;
                    // The flag is set first because a slot may give its verdict during this call,
                    // and the pass returns right after because that verdict may have replaced the
                    // reader or a slot destroyed this object.
                    emit headReady(head);
                    return;
                }
            }
            if (!startBody())
                return;
            break;
        }
        default: {
            // Stores the finished body in m_data, from which the request is built below.
            if (!static_cast<HttpContentAbstractBodyReader *>(m_reader)->finish(this)) {
                takeErrorPath();
                return;
            }
            checkMultipartLength();
            // Its answer closes the connection, and what follows is never
            // read: neither side can tell where the next request starts.
            if (m_isLastRequest)
                m_data->headers.removeHeader(QStringLiteral("Connection"));
            auto *request = new HttpRequest(qobject_cast<QTcpSocket *>(m_socket), m_data->method, m_data->uri,
                                            m_data->headers, m_data->body, m_data->multipartFormData);
            // Must come before reset, which deletes m_held.
            handOverHeldBytes(request);
            // Copied because reset clears the mark.
            const bool isLast = m_isLastRequest;
            reset();
            QPointer<HttpRequestStreamReader> guard(this);
            emit httpRequestReady(request);
            if (!guard)
                return;
            // The next pipelined request gets a scheduled read of its own, so events already
            // queued can run in between.
            if (isLast)
                stopReading();
            else
                scheduleReadIfBuffered();
            return;
        }
        }
        // The new stage's bytes may be buffered already with no further signal to come, so its
        // reader is tried at once.
        if (!readOk(m_reader->read(m_socket)))
            return;
    }
}

} // namespace http_server_core_impl
