#pragma once

#include <QByteArray>

class QIODevice;

namespace http_server_core_impl {

// Looks at a socket's buffered input without taking it; consumed bytes are
// removed from the socket later, in bulk.
class SocketPeekWindow
{
public:
    static constexpr qint64 Capacity = 524288;

    explicit SocketPeekWindow(QIODevice *socket) : m_socket(socket) {}

    // Up to n unconsumed bytes from *data on: their count, 0 when the socket
    // holds nothing more, -1 when it fails. Valid until the next call.
    qint64 peek(qint64 n, const char **data);
    // Bytes in the window not consumed yet, from the last peek's data on.
    qint64 unconsumed() const { return m_window.size() - m_position; }
    bool advance(qint64 n);
    bool commit();

private:
    QIODevice *m_socket;
    QByteArray m_window;
    qint64 m_position = 0;
};

} // namespace http_server_core_impl
