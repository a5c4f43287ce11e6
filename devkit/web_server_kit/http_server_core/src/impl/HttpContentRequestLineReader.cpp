/*
 * Takes the request line whole and splits it at single spaces into method, target and version;
 * until the line end arrives, read answers Ok without being finished.
 */
#include "HttpContentRequestLineReader.h"

#include <QIODevice>

namespace http_server_core_impl {

int HttpContentRequestLineReader::read(QIODevice *socket)
{
    if (m_finished)
        return Ok;
    if (!socket->isReadable())
        return BadInput;
    QByteArray line;
    switch (readLine(socket, &line)) {
    case NoLineYet:
        return Ok;
    case LineTooLong:
        return TooLarge;
    case LineRead:
        break;
    }
    if (line.size() <= 2)
        return BadInput;
    line.chop(2);
    const QList<QByteArray> words = line.split(' ');
    // Two spaces in a row make an empty fourth word and are refused.
    if (words.size() != 3)
        return BadInput;
    if (!parseHttpMethod(QString::fromUtf8(words.at(0)), &m_method))
        return BadInput;
    m_target = QString::fromUtf8(words.at(1));
    m_version = words.at(2);
    m_finished = true;
    return Ok;
}

} // namespace http_server_core_impl
