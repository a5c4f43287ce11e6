#include "RoomType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<RoomType::Value> Names[] = {
    {RoomType::Private, "Private"},
    {RoomType::Public, "Public"},
};
static_assert(EnumNames::isAscending(Names));

} // namespace

RoomType RoomType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(Names, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return Private;
}

QString RoomType::name() const
{
    if (const auto *entry = EnumNames::find(Names, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
