#pragma once

#include <QObject>

#include <memory>

namespace http_server_core_impl {

class HttpBodyBudget;

// A share of a body budget, given back when it is destroyed: it lives with
// what holds the bytes (the request being read, then its in-memory body or
// the temporary file of a part).
class HeldBodyBytes : public QObject
{
    Q_OBJECT

public:
    explicit HeldBodyBytes(std::shared_ptr<HttpBodyBudget> budget, QObject *parent = nullptr);
    ~HeldBodyBytes() override;

    // False, taking nothing, when the budget has no room left.
    bool grow(qint64 bytes);
    qint64 bytes() const { return m_bytes; }
    // Moves up to bytes of this share to a new one that lives with owner.
    void handOver(qint64 bytes, QObject *owner);

private:
    const std::shared_ptr<HttpBodyBudget> m_budget;
    qint64 m_bytes = 0;
};

} // namespace http_server_core_impl
