/*
 * Takes bytes from a shared budget as they arrive and gives back on destruction whatever this
 * share still counts.
 */
#include "HeldBodyBytes.h"

#include "HttpBodyBudget.h"

#include <algorithm>

namespace http_server_core_impl {

HeldBodyBytes::HeldBodyBytes(std::shared_ptr<HttpBodyBudget> budget, QObject *parent)
    : QObject(parent), m_budget(std::move(budget))
{
}

HeldBodyBytes::~HeldBodyBytes()
{
    m_budget->give(m_bytes);
}

bool HeldBodyBytes::grow(qint64 bytes)
{
    if (!m_budget->take(bytes))
        return false;
    m_bytes += bytes;
    return true;
}

void HeldBodyBytes::handOver(qint64 bytes, QObject *owner)
{
    const qint64 moved = std::min(bytes, m_bytes);
    // The budget is not asked again: the bytes are taken already, and only the object that gives
    // them back changes.
    auto *share = new HeldBodyBytes(m_budget, owner);
    share->m_bytes = moved;
    m_bytes -= moved;
}

} // namespace http_server_core_impl
