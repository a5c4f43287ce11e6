#pragma once

#include <QByteArray>

class QIODevice;

namespace http_server_core_impl {

// One stage of reading a request from a socket.
class HttpContentAbstractReader
{
public:
    enum Kind { RequestLine = 0, Headers = 1, Body = 2 };
    // PayloadTooLarge: a body past the caps of the server, answered 413
    // before the connection closes; Unavailable: the bodies of all
    // connections already hold what the server allows, answered 503 the
    // same way; Behind: the body's file writes are behind, nothing more is
    // read until they move on (the part file's wake); the other failures
    // close it silently.
    enum Result { Ok = 0, BadInput = 1, TooLarge = 2, PayloadTooLarge = 3, Unavailable = 4, Behind = 5 };

    // Longest accepted line, line end included.
    static constexpr qint64 MaxLineLength = 32768;

    virtual ~HttpContentAbstractReader() = default;
    virtual int kind() const = 0;
    // Consumes what it can; Ok may mean that it waits for more bytes.
    virtual int read(QIODevice *socket) = 0;
    virtual bool isFinished() const = 0;

protected:
    enum LineStatus { LineRead, NoLineYet, LineTooLong };
    // Takes one line, line feed included, of at most MaxLineLength bytes. A
    // line that cannot fit any more is reported at once rather than buffered
    // without bound while its line feed is awaited.
    static LineStatus readLine(QIODevice *socket, QByteArray *line);
};

} // namespace http_server_core_impl
