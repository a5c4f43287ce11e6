#pragma once

#include "HttpContent.h"

#include <QByteArray>
#include <QIODevice>
#include <QtGlobal>

#include <memory>

class HttpRequestContext;
class QThread;

namespace http_server_core_impl {

// A ready answer as its connection writes it: the status line, the
// headers and the body, in memory or as a device to read from its position.
// Made in the server's thread from the context, which is then done with, so
// that nothing crosses to the connection's thread but values and, for a
// device body, the device. The head's bytes are made in the connection's
// thread, off the server's.
struct HttpAnswer
{
    // Fixes the length and range headers the way the body goes out, then
    // takes the status line, the headers and the body. A device body is
    // taken from the response and moved to connectionThread.
    static HttpAnswer fromContext(HttpRequestContext *context, QThread *connectionThread);

    // The status line and the headers, ended by exactly one empty line.
    QByteArray head() const;

    QByteArray statusLine;
    HttpContent headers;
    QByteArray body;
    std::unique_ptr<QIODevice> device;
    // Bytes of the device still to send.
    qint64 deviceBytes = 0;
    // A response to HEAD carries the body's headers but never its bytes.
    bool isHeadOnly = false;
    bool keepsAlive = false;
    // False when the body cannot be sent: the connection closes unanswered.
    bool isWritable = true;
};

} // namespace http_server_core_impl
