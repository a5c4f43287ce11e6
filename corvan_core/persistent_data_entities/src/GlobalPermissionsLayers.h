#pragma once

#include "GlobalPermissions.h"

#include <QList>

// Global permission records from the most general to the most particular;
// each field is the last value that is not Inherited.
class GlobalPermissionsLayers
{
public:
    void append(const GlobalPermissions &layer);
    GlobalPermissions resolve() const;

private:
    QList<GlobalPermissions> m_layers;
};
