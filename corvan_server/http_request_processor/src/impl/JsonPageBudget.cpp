#include "JsonPageBudget.h"

#include "IndentedJson.h"

namespace http_request_processor_impl {

JsonPageBudget::JsonPageBudget(int depth)
    : m_depth(depth)
{
}

qint64 JsonPageBudget::bytesOf(const QJsonObject &item) const
{
    // Nested, each of its lines gains four blanks per level, and the list
    // adds a comma. Escaped strings hold no line breaks.
    const IndentedJson::Size alone = IndentedJson::size(item);
    return alone.bytes + alone.lineBreaks * 4 * m_depth + 1;
}

bool JsonPageBudget::take(qint64 bytes)
{
    if (!m_isEmpty && m_takenBytes + bytes > MaxBytes - EnvelopeBytes)
        return false;
    m_isEmpty = false;
    m_takenBytes += bytes;
    return true;
}

bool JsonPageBudget::append(QJsonArray *list, const QJsonObject &item)
{
    if (!take(bytesOf(item)))
        return false;
    list->append(item);
    return true;
}

} // namespace http_request_processor_impl
