#pragma once

#include "ServerProperty.h"
#include "ServerPropertyType.h"

// The rows of table SERVER_PROPERTY: one blob per property type.
class ServerPropertyDao
{
public:
    virtual ~ServerPropertyDao() = default;

    virtual void insertOrReplaceServerProperty(const ServerProperty &serverProperty) = 0;
    // The null ServerProperty when the type was never stored.
    virtual ServerProperty selectServerPropertyByType(const ServerPropertyType &type) = 0;
};
