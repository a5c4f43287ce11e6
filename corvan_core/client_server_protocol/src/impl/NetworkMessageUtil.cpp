/*
 * Converts maps, pages, relations and charts to bytes and back for use inside message arguments.
 * Two forms are used: fixed-size little-endian records packed without a header, and an encoded
 * ArgList whose items may themselves be encoded values. Larger values are built from smaller ones,
 * so a chart holds packed id-time maps and a list of relations, each relation being an ArgList of
 * its own. The readers collect into local variables and assign the output only at the end, so a
 * failed read leaves the caller's object as it was.
 */
#include "NetworkMessageUtil.h"

#include "UserToRoomRelationSet.h"

#include <QDebug>
#include <QStringList>
#include <QtEndian>

namespace client_server_protocol_impl {

namespace {

// An 8-byte id followed by an 8-byte time.
constexpr qsizetype NetworkMessageUtilIdTimeRecordSize = 16;
// An 8-byte id followed by one status byte.
constexpr qsizetype NetworkMessageUtilPresenceRecordSize = 9;
constexpr qsizetype NetworkMessageUtilPackedIdSize = 8;

// Any map of id to time with ascending iteration: a QMap or an
// EntityIdToLastModifiedMap.
template<typename Map>
QByteArray networkMessageUtilPackIdTimes(const Map &map)
{
    // The buffer may start uninitialized because the loop writes all 16 bytes of each entry: 2
    // entries give 32 bytes. This needs keys and values that are 8 bytes wide, since
    // qToLittleEndian writes as many bytes as its argument's type has.
    QByteArray bytes(map.size() * NetworkMessageUtilIdTimeRecordSize, Qt::Uninitialized);
    char *out = bytes.data();
    for (auto it = map.begin(); it != map.end(); ++it) {
        qToLittleEndian(it.key(), out);
        qToLittleEndian(it.value(), out + 8);
        out += NetworkMessageUtilIdTimeRecordSize;
    }
    return bytes;
}

} // namespace

ArgList NetworkMessageUtil::toArgs(const QMap<qint64, QByteArray> &map)
{
    // Keys and values alternate in one flat list: a map with keys 5 and 9 becomes 5, its bytes, 9,
    // its bytes.
    ArgList args;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args;
}

bool NetworkMessageUtil::fromArgs(const ArgList &args, QMap<qint64, QByteArray> *map)
{
    QMap<qint64, QByteArray> read;
    // Each step takes a pair, key at i and value at i + 1. A repeated key keeps its last value,
    // because insert replaces the earlier one.
    for (qint64 i = 0; i < args.size(); i += 2) {
        qint64 key = 0;
        QByteArray value;
        if (!args.getInt64(i, &key) || !args.getByteArray(i + 1, &value)) {
            qCritical() << "Wrong args:" << args.toString();
            return false;
        }
        read.insert(key, value);
    }
    *map = read;
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, QByteArray> &map)
{
    return toArgs(map).bytes();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, QMap<qint64, QByteArray> *map)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    // Refuses a key without its value before any pair is read.
    if (args.size() % 2 != 0) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    return fromArgs(args, map);
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, qint64> &map)
{
    return networkMessageUtilPackIdTimes(map);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *map)
{
    // The packed form carries no count, so the length is the only thing that can be checked. Empty
    // bytes pass and give an empty map, as the loop then starts at -16 and does not run.
    if (bytes.size() % NetworkMessageUtilIdTimeRecordSize != 0) {
        qCritical() << "Invalid byteArray.length():" << bytes.length();
        return false;
    }
    // From the last record to the first, so the first of two records with
    // the same id is the one that stays.
    QMap<qint64, qint64> read;
    // For 48 bytes the offsets are 32, 16 and 0. Because insert replaces, going forward would keep
    // the last duplicate instead.
    for (qsizetype at = bytes.size() - NetworkMessageUtilIdTimeRecordSize; at >= 0;
         at -= NetworkMessageUtilIdTimeRecordSize) {
        const char *record = bytes.constData() + at;
        read.insert(qFromLittleEndian<qint64>(record), qFromLittleEndian<qint64>(record + 8));
    }
    *map = read;
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const EntityIdToLastModifiedMap &map)
{
    return networkMessageUtilPackIdTimes(map);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, EntityIdToLastModifiedMap *map)
{
    QMap<qint64, qint64> read;
    // The map overload has already logged the reason for a failure.
    if (!fromByteArray(bytes, &read))
        return false;
    *map = EntityIdToLastModifiedMap(read);
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPage &page)
{
    ArgList args;
    // The order of these three items is the wire format; the reader below fetches them by the
    // positions 0, 1 and 2.
    args.appendInt64(page.firstEntityId());
    args.appendInt64(page.lastEntityId());
    args.appendByteArray(page.checksum());
    return args.bytes();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, EntityPage *page)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    qint64 firstEntityId = 0;
    qint64 lastEntityId = 0;
    QByteArray checksum;
    // Only the first three items are looked at, so further ones do not fail the read.
    if (!args.getInt64(0, &firstEntityId) || !args.getInt64(1, &lastEntityId) || !args.getByteArray(2, &checksum)) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    *page = EntityPage(firstEntityId, lastEntityId, checksum);
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPageList &pages)
{
    ArgList args;
    // Each page is encoded as a complete ArgList and stored as one ByteArray item, so the item
    // count equals the page count.
    for (const EntityPage &page : pages.pages())
        args.appendByteArray(toByteArray(page));
    return args.bytes();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, EntityPageList *pages)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    QList<EntityPage> read;
    for (qint64 i = 0; i < args.size(); ++i) {
        QByteArray blob;
        EntityPage page;
        // One unreadable page fails the whole list; pages read before it are discarded. A list
        // without items gives an empty page list.
        if (!args.getByteArray(i, &blob) || !fromByteArray(blob, &page)) {
            qCritical() << "Wrong args:" << args.toString();
            return false;
        }
        read.append(page);
    }
    *pages = EntityPageList(read);
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const UserToRoomRelation &relation)
{
    ArgList args;
    args.appendInt64(relation.userId());
    args.appendInt64(relation.roomId());
    // The properties are nested as their own bytes, so their format can vary without moving the
    // other two items.
    args.appendByteArray(relation.properties().toByteArray());
    return args.bytes();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, UserToRoomRelation *relation)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    qint64 userId = 0;
    qint64 roomId = 0;
    QByteArray properties;
    if (!args.getInt64(0, &userId) || !args.getInt64(1, &roomId) || !args.getByteArray(2, &properties)) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    *relation = UserToRoomRelation(userId, roomId, UserToRoomRelationProperties::fromByteArray(properties));
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const QList<UserToRoomRelation> &relations)
{
    ArgList args;
    // The order of the relations is kept, and duplicates are written as they are.
    for (const UserToRoomRelation &relation : relations)
        args.appendByteArray(toByteArray(relation));
    return args.bytes();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, QList<UserToRoomRelation> *relations)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    QList<UserToRoomRelation> read;
    for (qint64 i = 0; i < args.size(); ++i) {
        QByteArray blob;
        UserToRoomRelation relation;
        // As with pages, a single bad relation rejects the whole list.
        if (!args.getByteArray(i, &blob) || !fromByteArray(blob, &relation)) {
            qCritical() << "Wrong args:" << args.toString();
            return false;
        }
        read.append(relation);
    }
    *relations = read;
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const UsersToRoomsChart &chart)
{
    ArgList args;
    // Four items in fixed order: target user id, user times, room times, relations. The two time
    // maps use the packed 16-byte records, the relations a nested ArgList.
    args.appendInt64(chart.targetUserId());
    args.appendByteArray(toByteArray(chart.userIdToLastModifiedPairs()));
    args.appendByteArray(toByteArray(chart.roomIdToLastModifiedPairs()));
    args.appendByteArray(toByteArray(chart.userToRoomRelations()));
    return args.bytes();
}

bool NetworkMessageUtil::fromByteArray(const QByteArray &bytes, UsersToRoomsChart *chart)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    qint64 targetUserId = 0;
    QByteArray userTimes;
    QByteArray roomTimes;
    QByteArray relationBytes;
    if (!args.getInt64(0, &targetUserId) || !args.getByteArray(1, &userTimes) || !args.getByteArray(2, &roomTimes)
        || !args.getByteArray(3, &relationBytes)) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    QMap<qint64, qint64> userIdToLastModified;
    QMap<qint64, qint64> roomIdToLastModified;
    QList<UserToRoomRelation> relations;
    // The outer items have the right types by now; this step decodes what is inside them. The
    // inner reader logs its own reason first, then the whole chart's arguments are logged here.
    if (!fromByteArray(userTimes, &userIdToLastModified) || !fromByteArray(roomTimes, &roomIdToLastModified)
        || !fromByteArray(relationBytes, &relations)) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    *chart = UsersToRoomsChart(targetUserId, userIdToLastModified, roomIdToLastModified,
                               UserToRoomRelationSet(relations).relations());
    return true;
}

QByteArray NetworkMessageUtil::presenceStatusesToByteArray(const QMap<qint64, PresenceStatus> &statuses)
{
    // Exactly 9 bytes are written per entry, so no uninitialized byte is left.
    QByteArray bytes(statuses.size() * NetworkMessageUtilPresenceRecordSize, Qt::Uninitialized);
    char *out = bytes.data();
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
        qToLittleEndian(it.key(), out);
        // The status gets a single byte, so its value must fit in a qint8 to be read back
        // unchanged.
        out[8] = static_cast<char>(it.value().value());
        out += NetworkMessageUtilPresenceRecordSize;
    }
    return bytes;
}

bool NetworkMessageUtil::presenceStatusesFromByteArray(const QByteArray &bytes,
                                                       QMap<qint64, PresenceStatus> *statuses)
{
    QMap<qint64, PresenceStatus> read;
    // Stops when fewer than 9 bytes remain: of 20 bytes, the records at 0 and 9 are read and the
    // last 2 are ignored. This reader therefore returns true for any length, and for a repeated id
    // the last record stays.
    for (qsizetype at = 0; bytes.size() - at >= NetworkMessageUtilPresenceRecordSize;
         at += NetworkMessageUtilPresenceRecordSize) {
        const char *record = bytes.constData() + at;
        // The cast to qint8 makes the sign independent of the platform's char: a byte of 0xFF is
        // read as -1 everywhere.
        read.insert(qFromLittleEndian<qint64>(record), PresenceStatus::fromInt(static_cast<qint8>(record[8])));
    }
    *statuses = read;
    return true;
}

QString NetworkMessageUtil::checksumsText(const QMap<qint64, QByteArray> &map)
{
    QStringList entries;
    // The checksum bytes are shown as hex: key 5 with the bytes 0A FF gives {5:0aff}.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::fromLatin1(it.value().toHex()));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString NetworkMessageUtil::idSetText(const QList<qint64> &ids)
{
    QStringList entries;
    // Ids are printed in the order given, without sorting or removing duplicates: 3, 1, 3 gives
    // [3,1,3].
    for (qint64 id : ids)
        entries.append(QString::number(id));
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

QByteArray NetworkMessageUtil::packedIdsToByteArray(const QList<qint64> &ids)
{
    // No count is stored; the reader derives it from the length. Three ids give 24 bytes, at
    // offsets 0, 8 and 16, and an empty list gives no bytes.
    QByteArray bytes(ids.size() * NetworkMessageUtilPackedIdSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < ids.size(); ++i)
        qToLittleEndian<qint64>(ids.at(i), bytes.data() + i * NetworkMessageUtilPackedIdSize);
    return bytes;
}

QList<qint64> NetworkMessageUtil::packedIdsFromByteArray(const QByteArray &bytes)
{
    QList<qint64> ids;
    ids.reserve(bytes.size() / NetworkMessageUtilPackedIdSize);
    // Reads whole ids only: 20 bytes give the two ids at 0 and 8, and the remaining 4 bytes are
    // skipped without a log. Order and duplicates are kept, since the result is a list.
    for (qsizetype at = 0; at + NetworkMessageUtilPackedIdSize <= bytes.size(); at += NetworkMessageUtilPackedIdSize)
        ids.append(qFromLittleEndian<qint64>(bytes.constData() + at));
    return ids;
}

} // namespace client_server_protocol_impl
