/*
 * Streams a response body by handing slices to one shared device source, unless the body was
 * refused as a whole.
 */
#include "HttpResponseBodyReader.h"

namespace http_server_core_impl {

HttpResponseBodyReader::HttpResponseBodyReader(QObject *parent) : HttpResponseAbstractReader(parent), m_source(this)
{
}

qint64 HttpResponseBodyReader::writeTo(QIODevice *target, qint64 maxSize)
{
    // Checked before the source, whose device may already be closed by then.
    if (m_nothingToSend)
        return 0;
    return m_source.writeTo(target, maxSize, true);
}

bool HttpResponseBodyReader::atEnd() const
{
    return m_nothingToSend || m_source.atEnd();
}

bool HttpResponseBodyReader::isValid() const
{
    return m_source.hasOpenDevice();
}

} // namespace http_server_core_impl
