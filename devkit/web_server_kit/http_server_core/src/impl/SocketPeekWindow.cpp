/*
 * Reads ahead in the socket's input: peek refills a window, advance moves through it, and commit
 * takes the consumed bytes off the socket.
 */
#include "SocketPeekWindow.h"

#include <QIODevice>

namespace http_server_core_impl {

qint64 SocketPeekWindow::peek(qint64 n, const char **data)
{
    // With 10 bytes left, peek(9) is served from the window, while peek(10) refills it.
    if (m_window.size() - m_position <= n) {
        // Without this the refill would start with bytes already consumed.
        if (!commit())
            return -1;
        m_window.resize(Capacity);
        const qint64 peeked = m_socket->peek(m_window.data(), Capacity);
        if (peeked < 0) {
            m_window.resize(0);
            return -1;
        }
        m_window.resize(peeked);
    }
    *data = m_window.constData() + m_position;
    return std::min<qint64>(n, m_window.size() - m_position);
}

bool SocketPeekWindow::advance(qint64 n)
{
    if (n < 0 || n > m_window.size() - m_position)
        return false;
    m_position += n;
    if (m_position == m_window.size())
        return commit();
    return true;
}

bool SocketPeekWindow::commit()
{
    if (m_position > 0 && m_socket->skip(m_position) != m_position)
        return false;
    // Keeps the allocation for the next refill.
    m_window.resize(0);
    m_position = 0;
    return true;
}

} // namespace http_server_core_impl
