#pragma once

#include <QtGlobal>

#include <atomic>

namespace http_server_core_impl {

// The bytes of request bodies that all connections of one server may hold
// at a time (in memory or in temporary files): one client cannot take
// them all with many connections. Shared by the connections' threads.
class HttpBodyBudget
{
public:
    explicit HttpBodyBudget(qint64 maxBytes) : m_maxBytes(maxBytes) {}

    // False, taking nothing, when the bytes do not fit.
    bool take(qint64 bytes)
    {
        qint64 held = m_heldBytes.load();
        do {
            if (bytes > m_maxBytes.load() - held)
                return false;
        } while (!m_heldBytes.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void give(qint64 bytes) { m_heldBytes -= bytes; }

    qint64 maxBytes() const { return m_maxBytes.load(); }
    void setMaxBytes(qint64 maxBytes) { m_maxBytes.store(maxBytes); }
    qint64 heldBytes() const { return m_heldBytes; }

private:
    std::atomic<qint64> m_maxBytes;
    std::atomic<qint64> m_heldBytes = 0;
};

} // namespace http_server_core_impl
