/*
 * Reads a multipart body as an opening boundary line followed by parts, and collects the parts in
 * a form. One part reader serves them in turn: each finished part is taken from it, its bytes are
 * added to the total, and the reader is reset with what remains of the body's cap. The final
 * delimiter ends the body, after which finish puts the form into the request's data.
 */
#include "HttpContentMultipartFormBodyReader.h"

#include "HttpContentMultipartFormBodyPartReader.h"
#include "HttpRequestData.h"
#include "HttpRequestStreamReader.h"

#include <QIODevice>

namespace http_server_core_impl {

// With a declared length of 500 the cap is 500 and passing it is bad input; with none, or one not
// below maxBodyBytes, the cap stays maxBodyBytes and passing it is too large a payload. The flag
// is declared before the cap in the class, since the cap is initialised from it.
HttpContentMultipartFormBodyReader::HttpContentMultipartFormBodyReader(const QByteArray &boundary, int maxParts,
                                                                       qint64 maxBodyBytes, HeldBodyBytes *held,
                                                                       const QString &fileFolder,
                                                                       PartFileWriter::Wake wake,
                                                                       qint64 declaredLength)
    : m_markers(boundary), m_maxParts(maxParts), m_isCappedByLength(declaredLength >= 0 && declaredLength < maxBodyBytes),
      m_maxBodyBytes(m_isCappedByLength ? declaredLength : maxBodyBytes), m_held(held), m_fileFolder(fileFolder),
      m_wake(std::move(wake))
{
}

HttpContentMultipartFormBodyReader::~HttpContentMultipartFormBodyReader()
{
    delete m_partReader;
}

int HttpContentMultipartFormBodyReader::read(QIODevice *socket)
{
    if (!socket->isReadable())
        return BadInput;
    if (m_finished)
        return Ok;
    // The part reader exists once the opening line has been taken, so later calls go straight to
    // the parts.
    if (!m_partReader) {
        QByteArray line;
        switch (readLine(socket, &line)) {
        case NoLineYet:
            return Ok;
        case LineTooLong:
            return TooLarge;
        case LineRead:
            break;
        }
        // A preamble before the first boundary is refused.
        if (line != m_markers.openingLine)
            return BadInput;
        m_bytes = line.size();
        if (m_bytes > m_maxBodyBytes)
            return pastMaxBodyBytes();
        m_partReader = new HttpContentMultipartFormBodyPartReader(m_markers, m_maxBodyBytes - m_bytes, m_held,
                                                                  m_fileFolder, m_wake);
    }
    // Once even without input: a part may end only when its writes do.
    do {
        const int result = m_partReader->read(socket);
        // The part was given what the body had left, so passing its cap is passing the body's.
        if (result == PayloadTooLarge)
            return pastMaxBodyBytes();
        if (result != Ok)
            return result;
        if (!m_partReader->isFinished())
            return Ok;
        HttpMultipartFormDataPart part;
        if (!m_partReader->takePart(&part))
            return BadInput;
        m_form.addPart(part);
        // The part reader keeps its own byte count, which is still valid after takePart.
        m_bytes += m_partReader->bytesRead();
        if (m_partReader->isLastPart()) {
            m_finished = true;
            return Ok;
        }
        // Refused before the next part makes its file.
        if (m_form.parts().size() >= m_maxParts)
            return PayloadTooLarge;
        // With a cap of 1000, an opening line of 40 and a first part of 300, the next part may
        // take 660.
        m_partReader->reset(m_maxBodyBytes - m_bytes);
    } while (socket->bytesAvailable() > 0);
    return Ok;
}

bool HttpContentMultipartFormBodyReader::finish(HttpRequestStreamReader *streamReader)
{
    if (!m_finished)
        return false;
    m_form.setBoundary(QString::fromUtf8(m_markers.boundary));
    streamReader->requestData()->multipartFormData = m_form;
    return true;
}

} // namespace http_server_core_impl
