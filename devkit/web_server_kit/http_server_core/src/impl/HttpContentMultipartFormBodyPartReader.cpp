/*
 * Reads one part of a multipart body in two stages that share one reader pointer: first the header
 * block, then the content, which a second reader streams into a file. The bytes of both stages
 * count against one cap. The owner calls read until the part is finished, then takePart, which
 * gives the file away and leaves no reader behind, then reset before it reads the next part.
 */
#include "HttpContentMultipartFormBodyPartReader.h"

#include "HttpContentHeadersReader.h"
#include "HttpContentMultipartFormBodyPartBuffer.h"
#include "HttpMultipartFormDataPart.h"
#include "UnbufferedTemporaryFile.h"

namespace http_server_core_impl {

namespace {

// Keeps the pieces between semicolons that hold exactly one equals sign: form-data; name="a";
// filename="b.txt" gives name a and filename b.txt, and drops the first piece.
QList<HttpHeader> dispositionParameters(const QString &disposition)
{
    QList<HttpHeader> parameters;
    for (const QString &piece : disposition.split(QLatin1Char(';'))) {
        const QStringList nameValue = piece.split(QLatin1Char('='));
        if (nameValue.size() == 2)
            parameters.append(
                HttpHeader(nameValue.at(0).trimmed(), nameValue.at(1).trimmed().remove(QLatin1Char('"'))));
    }
    return parameters;
}

} // namespace

HttpContentMultipartFormBodyPartReader::HttpContentMultipartFormBodyPartReader(
    const MultipartBoundaryMarkers &markers, qint64 maxBytes, HeldBodyBytes *held, const QString &fileFolder,
    PartFileWriter::Wake wake)
    : m_markers(markers), m_maxBytes(maxBytes), m_reader(new HttpContentHeadersReader), m_held(held),
      m_fileFolder(fileFolder), m_wake(std::move(wake))
{
}

HttpContentMultipartFormBodyPartReader::~HttpContentMultipartFormBodyPartReader()
{
    delete m_reader;
}

int HttpContentMultipartFormBodyPartReader::read(QIODevice *socket)
{
    for (;;) {
        if (!socket->isReadable())
            return BadInput;
        if (m_finished)
            return Ok;
        // No reader and not finished: an earlier header block passed the cap, and reading cannot
        // go on from there.
        if (!m_reader)
            return BadInput;
        const int result = m_reader->read(socket);
        if (result != Ok)
            return result;
        if (!m_reader->isFinished())
            return Ok;
        if (m_reader->kind() == Headers) {
            auto *headersReader = static_cast<HttpContentHeadersReader *>(m_reader);
            m_headers = headersReader->headers();
            m_bytes = headersReader->blockLength();
            delete m_reader;
            m_reader = nullptr;
            // Checked before the subtraction below, so the content's share is not negative: of
            // 1000 bytes, a block of 300 leaves 700 for content and closing delimiter.
            if (m_bytes > m_maxBytes)
                return PayloadTooLarge;
            m_reader = new HttpContentMultipartFormBodyPartBuffer(m_markers, socket, m_maxBytes - m_bytes, m_held,
                                                                  m_fileFolder, m_wake);
            // Content may be waiting behind the headers already, so it is read in this same call.
            continue;
        }
        auto *buffer = static_cast<HttpContentMultipartFormBodyPartBuffer *>(m_reader);
        m_finished = true;
        m_lastPart = buffer->isFinal();
        m_bytes += buffer->bytesRead();
        return Ok;
    }
}

void HttpContentMultipartFormBodyPartReader::reset(qint64 maxBytes)
{
    delete m_reader;
    m_headers = HttpContent();
    m_finished = false;
    m_lastPart = false;
    m_maxBytes = maxBytes;
    m_bytes = 0;
    m_reader = new HttpContentHeadersReader;
}

bool HttpContentMultipartFormBodyPartReader::takePart(HttpMultipartFormDataPart *part)
{
    // False on a second call too, since the first one leaves no reader.
    if (!m_finished || !m_reader || m_reader->kind() != Body)
        return false;
    auto *buffer = static_cast<HttpContentMultipartFormBodyPartBuffer *>(m_reader);
    UnbufferedTemporaryFile *file = buffer->takeFile();
    if (!file)
        return false;
    const QByteArray sha1 = buffer->sha1();
    // The file and its hash were fetched above, as both come from the reader deleted here.
    delete m_reader;
    m_reader = nullptr;
    // Whoever reads the part starts at its first byte.
    file->seek(0);
    *part = HttpMultipartFormDataPart(m_headers, dispositionParameters(m_headers.contentDisposition()),
                                      QSharedPointer<QIODevice>(file), sha1);
    return true;
}

} // namespace http_server_core_impl
