#pragma once

#include "RoomPermissions.h"

#include <QList>

// Room permission records from the most general to the most particular,
// each possibly restrict-only; every field is resolved on its own by
// PermissionStateLayers.
class RoomPermissionsLayers
{
public:
    void append(const RoomPermissions &layer, bool restrictOnly);
    RoomPermissions resolve() const;

private:
    QList<RoomPermissions> m_layers;
    QList<bool> m_restrictOnlyFlags;
};
