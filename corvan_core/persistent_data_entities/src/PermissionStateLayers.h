#pragma once

#include "PermissionState.h"

#include <QList>

// The values of one permission from the most general layer to the most
// particular. The last value that is not Inherited wins; a restrict-only
// layer cannot grant, and the layer right after it cannot grant what the
// layers below it deny. A final Inherited is left to the caller.
class PermissionStateLayers
{
public:
    // Appends the value and its flag; from the second value on, a value the
    // layer may not take becomes Inherited where allowed, else Denied.
    void append(PermissionState value, bool restrictOnly);
    // The states the newest value may take (all three while fewer than two
    // values are held: the first value is never replaced).
    QList<PermissionState> allowedValues() const;
    PermissionState resolve() const;

    // The values as appended, after any replacement.
    const QList<PermissionState> &values() const { return m_values; }
    const QList<bool> &restrictOnlyFlags() const { return m_restrictOnlyFlags; }

private:
    QList<PermissionState> m_values;
    QList<bool> m_restrictOnlyFlags;
};
