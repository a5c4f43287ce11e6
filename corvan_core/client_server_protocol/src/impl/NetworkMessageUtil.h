#pragma once

#include "ArgList.h"
#include "EntityIdToLastModifiedMap.h"
#include "EntityPage.h"
#include "EntityPageList.h"
#include "PresenceStatus.h"
#include "UserToRoomRelation.h"
#include "UsersToRoomsChart.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace client_server_protocol_impl {

// Byte forms of the maps, pages, memberships and charts that messages carry
// in one ByteArray argument. Every reader leaves its target as it was when
// it fails.
class NetworkMessageUtil
{
public:
    // Key to bytes: Int64 key and ByteArray value per entry, ascending keys.
    static ArgList toArgs(const QMap<qint64, QByteArray> &map);
    static bool fromArgs(const ArgList &args, QMap<qint64, QByteArray> *map);
    static QByteArray toByteArray(const QMap<qint64, QByteArray> &map);
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, QByteArray> *map);
    // Debug text: "{key:value in lower-case hex, ...}", ascending keys.
    static QString checksumsText(const QMap<qint64, QByteArray> &map);
    // Debug text of a set of ids: "[4,9]", as the list holds them.
    static QString idSetText(const QList<qint64> &ids);

    // Ids packed: 8 raw little-endian bytes each, no count or tags. Reading
    // ignores up to 7 trailing bytes that fill no id, and never fails.
    static QByteArray packedIdsToByteArray(const QList<qint64> &ids);
    static QList<qint64> packedIdsFromByteArray(const QByteArray &bytes);

    // Id to time, packed: 16 raw little-endian bytes per entry, no tags.
    static QByteArray toByteArray(const QMap<qint64, qint64> &map);
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *map);
    static QByteArray toByteArray(const EntityIdToLastModifiedMap &map);
    static bool fromByteArray(const QByteArray &bytes, EntityIdToLastModifiedMap *map);

    static QByteArray toByteArray(const EntityPage &page);
    static bool fromByteArray(const QByteArray &bytes, EntityPage *page);
    static QByteArray toByteArray(const EntityPageList &pages);
    static bool fromByteArray(const QByteArray &bytes, EntityPageList *pages);

    static QByteArray toByteArray(const UserToRoomRelation &relation);
    static bool fromByteArray(const QByteArray &bytes, UserToRoomRelation *relation);
    static QByteArray toByteArray(const QList<UserToRoomRelation> &relations);
    static bool fromByteArray(const QByteArray &bytes, QList<UserToRoomRelation> *relations);

    // Reading sorts the memberships by user and room and drops duplicates.
    static QByteArray toByteArray(const UsersToRoomsChart &chart);
    static bool fromByteArray(const QByteArray &bytes, UsersToRoomsChart *chart);

    // User id to presence, packed: 8-byte id and 1-byte status per entry.
    static QByteArray presenceStatusesToByteArray(const QMap<qint64, PresenceStatus> &statuses);
    // Never fails: unknown statuses read as Undefined, a cut last entry is
    // dropped, and a later entry for a user replaces an earlier one.
    static bool presenceStatusesFromByteArray(const QByteArray &bytes, QMap<qint64, PresenceStatus> *statuses);
};

} // namespace client_server_protocol_impl
