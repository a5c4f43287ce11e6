/*
 * Holds the first stage of reading a request: read is called until isFinished is true, and the
 * values are then fetched from here before the reader is deleted.
 */
#pragma once

#include "HttpContentAbstractReader.h"
#include "HttpMethod.h"

#include <QByteArray>
#include <QString>

namespace http_server_core_impl {

class HttpContentRequestLineReader : public HttpContentAbstractReader
{
public:
    int kind() const override { return RequestLine; }
    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }

    // Fetch these once finished; before that the target and version are empty.
    HttpMethod method() const { return m_method; }
    QString target() const { return m_target; }
    // As sent: "HTTP/1.1".
    QByteArray version() const { return m_version; }

private:
    bool m_finished = false;
    HttpMethod m_method = HttpMethod::Get;
    QString m_target;
    QByteArray m_version;
};

} // namespace http_server_core_impl
