/*
 * Takes a header block from the socket line by line and ends at its empty line. When no whole line
 * is there yet it returns Ok unfinished, and the next call goes on with the headers and the byte
 * count kept so far. Loosely written framing headers are still stored; only a flag tells the
 * caller about them.
 */
#include "HttpContentHeadersReader.h"

#include <QIODevice>

namespace http_server_core_impl {

namespace {

bool isHeaderBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isFramingHeaderName(QByteArrayView name)
{
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0
           || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
}

} // namespace

int HttpContentHeadersReader::read(QIODevice *socket)
{
    if (m_finished)
        return Ok;
    if (!socket->isReadable())
        return BadInput;
    for (;;) {
        QByteArray line;
        switch (readLine(socket, &line)) {
        case NoLineYet:
            return Ok;
        case LineTooLong:
            return TooLarge;
        case LineRead:
            break;
        }
        // The chop below takes two bytes, so a line feed alone is refused here.
        if (line.size() < 2)
            return BadInput;
        m_total += line.size();
        // Each line has its own limit; this one stops a block of many short lines, counted across
        // calls.
        if (m_total > MaxBlockLength)
            return TooLarge;
        if (line == "\r\n") {
            m_finished = true;
            return Ok;
        }
        const bool endsInCrLf = line.endsWith("\r\n");
        line.chop(2);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return BadInput;
        // The blank after the colon is dropped without looking at it.
        QByteArray value = line.mid(colon + 1);
        const QByteArrayView name = QByteArrayView(line).first(colon);
        const QByteArrayView bareName = name.trimmed();
        // "Content-Length:10" would be stored as 0, and "Content-Length: 10" ended by a line feed
        // alone as 1, so both set the flag.
        if (isFramingHeaderName(bareName)
            && (!endsInCrLf || bareName.size() != name.size() || value.isEmpty() || !isHeaderBlank(value.at(0))))
            m_hasLooseFramingHeader = true;
        // A reader that ends lines at a carriage return finds a header here
        // that this one does not, Content-Length among them.
        if (line.contains('\r'))
            m_hasLooseFramingHeader = true;
        if (!value.isEmpty())
            value.remove(0, 1);
        m_headers.addHeader(QString::fromUtf8(line.left(colon)), QString::fromUtf8(value));
    }
}

} // namespace http_server_core_impl
