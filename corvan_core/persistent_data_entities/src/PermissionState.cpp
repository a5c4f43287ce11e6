/*
 * Turns numbers into permission states and states into names through one table, which also
 * supplies the list of all states.
 */
#include "PermissionState.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<PermissionState::Value> PermissionStateNames[] = {
    {PermissionState::Denied, "Denied"},
    {PermissionState::Granted, "Granted"},
    {PermissionState::Inherited, "Inherited"},
};
// Rows must stay in ascending order of value, or the build stops.
static_assert(EnumNames::isAscending(PermissionStateNames));

} // namespace

PermissionState PermissionState::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(PermissionStateNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    // A bad number such as 3 thus neither grants nor denies; the decision falls to another layer
    // or to the caller.
    return Inherited;
}

const QList<PermissionState> &PermissionState::allValues()
{
    // Built on the first call and shared by later ones.
    static const QList<PermissionState> values = EnumNames::values<PermissionState>(PermissionStateNames);
    return values;
}

QString PermissionState::name() const
{
    if (const auto *entry = EnumNames::find(PermissionStateNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
