/*
 * Corrects each permission value as it is appended and then resolves the stack to one state.
 * Because append has already replaced what a layer may not take, resolve can ignore the flags.
 */
#include "PermissionStateLayers.h"

void PermissionStateLayers::append(PermissionState value, bool restrictOnly)
{
    // Value and flag are stored before the check, since allowedValues judges the last entry.
    m_values.append(value);
    m_restrictOnlyFlags.append(restrictOnly);
    if (m_values.size() < 2)
        return;
    // Take Denied, then a restrict-only Inherited, then a plain Granted: the base is Denied, so
    // Granted is stored as Inherited and resolve gives Denied.
    const QList<PermissionState> allowed = allowedValues();
    if (allowed.contains(value))
        return;
    m_values.last() = allowed.contains(PermissionState::Inherited) ? PermissionState::Inherited
                                                                    : PermissionState::Denied;
}

QList<PermissionState> PermissionStateLayers::allowedValues() const
{
    QList<PermissionState> allowed{PermissionState::Denied, PermissionState::Granted, PermissionState::Inherited};
    const qsizetype n = m_values.size();
    if (n < 2)
        return allowed;
    if (m_restrictOnlyFlags.at(n - 1))
        allowed.removeOne(PermissionState::Granted);
    if (m_restrictOnlyFlags.at(n - 2)) {
        // What the layers below the restrict-only one decide. With only two
        // values that is the first value itself.
        PermissionState base = m_values.at(0);
        for (qsizetype i = 1; i <= n - 3; ++i)
            base = m_values.at(i).orIfInherited(base);
        if (base == PermissionState::Denied)
            allowed.removeAt(1);
    }
    return allowed;
}

PermissionState PermissionStateLayers::resolve() const
{
    // With no layers the result stays Inherited.
    PermissionState result = PermissionState::Inherited;
    for (const PermissionState &value : m_values)
        result = value.orIfInherited(result);
    return result;
}
