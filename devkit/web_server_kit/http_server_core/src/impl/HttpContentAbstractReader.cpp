#include "HttpContentAbstractReader.h"

#include <QIODevice>

namespace http_server_core_impl {

HttpContentAbstractReader::LineStatus HttpContentAbstractReader::readLine(QIODevice *socket, QByteArray *line)
{
    if (!socket->canReadLine())
        return socket->bytesAvailable() >= MaxLineLength ? LineTooLong : NoLineYet;
    // One byte more than allowed tells a line that is too long.
    line->resize(MaxLineLength + 2);
    const qint64 length = socket->readLine(line->data(), MaxLineLength + 2);
    if (length < 0) {
        line->clear();
        return LineTooLong;
    }
    line->resize(length);
    return length > MaxLineLength ? LineTooLong : LineRead;
}

} // namespace http_server_core_impl
