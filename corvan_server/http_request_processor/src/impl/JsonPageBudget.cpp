#include "JsonPageBudget.h"

#include <QJsonDocument>

namespace http_request_processor_impl {

JsonPageBudget::JsonPageBudget(int depth)
    : m_depth(depth)
{
}

qint64 JsonPageBudget::bytesOf(const QJsonObject &item) const
{
    // Nested, each of its lines gains four blanks per level, and the list
    // adds a comma.
    const QByteArray alone = QJsonDocument(item).toJson(QJsonDocument::Indented);
    return alone.size() + qint64(alone.count('\n')) * 4 * m_depth + 1;
}

bool JsonPageBudget::take(qint64 bytes)
{
    if (!m_isEmpty && m_takenBytes + bytes > MaxBytes - EnvelopeBytes)
        return false;
    m_isEmpty = false;
    m_takenBytes += bytes;
    return true;
}

} // namespace http_request_processor_impl
