#pragma once

#include <QList>
#include <QString>

#include <compare>

// One right: Denied, Granted, or Inherited (no opinion; a lower layer decides).
class PermissionState
{
public:
    enum Value : qint8 {
        Denied = 0,
        Granted = 1,
        Inherited = 2,
    };

    constexpr PermissionState(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Inherited.
    static PermissionState fromInt(int value);
    static const QList<PermissionState> &allValues();

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // This state, or fallback when this state is Inherited.
    constexpr PermissionState orIfInherited(PermissionState fallback) const
    {
        return m_value == Inherited ? fallback : *this;
    }

    friend constexpr auto operator<=>(PermissionState, PermissionState) = default;

private:
    Value m_value;
};
