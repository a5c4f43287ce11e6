/*
 * Maps stored integers to message types and message types to their names through one table; a type
 * without an entry is treated as unknown in both directions.
 */
#include "TextMessageType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<TextMessageType::Value> TextMessageTypeNames[] = {
    {TextMessageType::Regular, "Regular"},
    {TextMessageType::Issue, "Issue"},
    {TextMessageType::Meeting, "Meeting"},
};
// Breaks the build if the table is out of ascending order.
static_assert(EnumNames::isAscending(TextMessageTypeNames));

} // namespace

TextMessageType TextMessageType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(TextMessageTypeNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return Regular;
}

QString TextMessageType::name() const
{
    if (const auto *entry = EnumNames::find(TextMessageTypeNames, m_value))
        return QLatin1String(entry->name);
    // Logs and returns the bare number, so the caller still gets a usable text.
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
