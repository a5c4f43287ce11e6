/*
 * Checks data type numbers and gives them names through one table. A new type needs a row here as
 * well as its enum value, otherwise fromInt logs its number and returns Undefined.
 */
#include "LocalDataItemDataType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<LocalDataItemDataType::Value> LocalDataItemDataTypeNames[] = {
    {LocalDataItemDataType::Undefined, "Undefined"},
    {LocalDataItemDataType::TextMessagesReadTimestamps, "TextMessagesReadTimestamps"},
    {LocalDataItemDataType::StorageCache, "StorageCache"},
};
// Rows must stay in ascending order of value, or the build stops.
static_assert(EnumNames::isAscending(LocalDataItemDataTypeNames));

} // namespace

LocalDataItemDataType LocalDataItemDataType::fromInt(int value)
{
    // Undefined has a row of its own, so 0 is accepted without a log line, while 3 is logged
    // before it becomes Undefined.
    if (const auto *entry = EnumNames::find(LocalDataItemDataTypeNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return Undefined;
}

QString LocalDataItemDataType::name() const
{
    if (const auto *entry = EnumNames::find(LocalDataItemDataTypeNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
