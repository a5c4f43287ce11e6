#include "HttpContentDefinedSizeBodyReader.h"

#include "HeldBodyBytes.h"
#include "HttpRequestData.h"
#include "HttpRequestStreamReader.h"

#include <QIODevice>

namespace http_server_core_impl {

int HttpContentDefinedSizeBodyReader::read(QIODevice *socket)
{
    if (!socket->isReadable())
        return BadInput;
    // The buffer grows with the bytes that arrive, never ahead of them from
    // the announced size alone.
    while (!isFinished() && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(m_expectedSize - m_body.size());
        if (bytes.isEmpty())
            break;
        if (m_held && !m_held->grow(bytes.size()))
            return Unavailable;
        m_body += bytes;
    }
    return Ok;
}

bool HttpContentDefinedSizeBodyReader::finish(HttpRequestStreamReader *streamReader)
{
    if (!isFinished())
        return false;
    streamReader->requestData()->body = m_body;
    return true;
}

} // namespace http_server_core_impl
