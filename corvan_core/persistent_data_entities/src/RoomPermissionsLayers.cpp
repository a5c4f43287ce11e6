/*
 * Merges whole sets of rights, appended from most general to most particular. resolve runs each
 * right through its own PermissionStateLayers, so one right does not affect another; without
 * layers the result is all Inherited.
 */
#include "RoomPermissionsLayers.h"

#include "PermissionStateLayers.h"

void RoomPermissionsLayers::append(const RoomPermissions &layer, bool restrictOnly)
{
    m_layers.append(layer);
    m_restrictOnlyFlags.append(restrictOnly);
}

RoomPermissions RoomPermissionsLayers::resolve() const
{
    RoomPermissions result;
    for (const RoomPermissions::Field &field : RoomPermissions::Fields) {
        PermissionStateLayers values;
        for (qsizetype i = 0; i < m_layers.size(); ++i)
            values.append(m_layers.at(i).*field.member, m_restrictOnlyFlags.at(i));
        result.*field.member = values.resolve();
    }
    return result;
}
