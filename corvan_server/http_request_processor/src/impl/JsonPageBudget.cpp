#include "JsonPageBudget.h"

#include <QJsonDocument>

namespace http_request_processor_impl {

namespace {

// Shorter strings are left to the writer.
constexpr qsizetype JsonPageBudgetCountedStringLength = 256;

// The value with every long string emptied; adds their escaped bytes.
QJsonValue jsonPageBudgetWithoutLongStrings(const QJsonValue &value, qint64 *stringBytes)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (text.size() <= JsonPageBudgetCountedStringLength)
            return value;
        *stringBytes += JsonPageBudget::escapedBytes(text);
        return QString();
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, jsonPageBudgetWithoutLongStrings(array.at(i), stringBytes));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = jsonPageBudgetWithoutLongStrings(it.value(), stringBytes);
        return object;
    }
    return value;
}

} // namespace

JsonPageBudget::JsonPageBudget(int depth)
    : m_depth(depth)
{
}

qint64 JsonPageBudget::bytesOf(const QJsonObject &item) const
{
    // Nested, each of its lines gains four blanks per level, and the list
    // adds a comma. Escaped strings hold no line breaks.
    qint64 stringBytes = 0;
    const QByteArray alone =
        QJsonDocument(jsonPageBudgetWithoutLongStrings(item, &stringBytes).toObject()).toJson(QJsonDocument::Indented);
    return alone.size() + stringBytes + qint64(alone.count('\n')) * 4 * m_depth + 1;
}

qint64 JsonPageBudget::escapedBytes(QStringView text)
{
    qint64 bytes = 0;
    const QChar *it = text.begin();
    const QChar *const end = text.end();
    while (it != end) {
        const char16_t unit = (it++)->unicode();
        if (unit == u'"' || unit == u'\\' || unit == u'\b' || unit == u'\f' || unit == u'\n' || unit == u'\r'
            || unit == u'\t')
            bytes += 2;
        else if (unit < 0x20)
            bytes += 6; // \u00XX
        else if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && it != end && it->isLowSurrogate()) {
            bytes += 4;
            ++it;
        } else if (QChar::isSurrogate(unit))
            bytes += 6; // a lone half goes out as \uXXXX
        else
            bytes += 3;
    }
    return bytes;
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
