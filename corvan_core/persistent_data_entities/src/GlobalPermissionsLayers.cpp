/*
 * Merges permission records one field at a time: each field's states are gathered in append order
 * and PermissionStateLayers picks the result, so callers must append the most general record
 * first.
 */
#include "GlobalPermissionsLayers.h"

#include "PermissionStateLayers.h"

void GlobalPermissionsLayers::append(const GlobalPermissions &layer)
{
    m_layers.append(layer);
}

GlobalPermissions GlobalPermissionsLayers::resolve() const
{
    GlobalPermissions result;
    for (const GlobalPermissions::Field &field : GlobalPermissions::Fields) {
        PermissionStateLayers values;
        for (const GlobalPermissions &layer : m_layers)
            values.append(layer.*field.member, false);
        result.*field.member = values.resolve();
    }
    return result;
}
