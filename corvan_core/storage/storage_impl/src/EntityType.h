#pragma once

#include <QtGlobal>

// The keys of table ID_COUNTER: one id sequence per entity type. 4 is not used.
enum class EntityType : quint8 {
    User = 1,
    Room = 2,
    TextMessage = 3,
    Attachment = 5,
    LocalDataItem = 6,
};
