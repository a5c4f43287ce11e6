/*
 * Maps room type numbers to enum values and names through one table, so a new type needs a row
 * here as well as an enumerator.
 */
#include "RoomType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<RoomType::Value> RoomTypeNames[] = {
    {RoomType::Private, "Private"},
    {RoomType::Public, "Public"},
};
// Stops the build when a row is added out of value order.
static_assert(EnumNames::isAscending(RoomTypeNames));

} // namespace

RoomType RoomType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(RoomTypeNames, value))
        return entry->value;
    // For example, 2 has no row, so it is logged and the room is treated as Private rather than
    // opened to everyone.
    qCritical() << "Unexpected value:" << value;
    return Private;
}

QString RoomType::name() const
{
    if (const auto *entry = EnumNames::find(RoomTypeNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
