#include "RoomsDisplayNamesWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "Room.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomEngine.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "UserEngine.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationEngine.h"
#include "UserUpdatedEngineEvent.h"

#include <QDebug>

#include <algorithm>
#include <optional>

namespace {

QString roomsDisplayNamesWatcherObjectName()
{
    static const QString name = QStringLiteral("RoomsDisplayNamesWatcher::instance");
    return name;
}

// Names beyond the user name are personal details: the same right that
// lets the viewer receive them in user records lets him see them in titles.
bool roomsDisplayNamesShowPersonalDetails(qint64 viewerId, Engine *engine)
{
    const User viewer = engine->userEngine()->findUserByUserId(viewerId);
    if (viewer.isAdmin() && viewer.status() == UserStatus::Active)
        return true;
    return effectiveGlobalPermissions(viewerId, engine).canSeeOtherUsersPropertiesPersonalDetails()
           == PermissionState::Granted;
}

// A public room's own name is its title whoever its members are and
// whatever their names.
bool roomsDisplayNamesFollowMembers(const Room &room)
{
    return room.isNull() || room.roomType() == RoomType::Private || room.roomName().trimmed().isEmpty();
}

} // namespace

RoomsDisplayNamesWatcher::RoomsDisplayNamesWatcher(Engine *engine)
    : QObject(engine)
    , m_engine(engine)
{
}

RoomsDisplayNamesWatcher *RoomsDisplayNamesWatcher::instance(Engine *engine)
{
    auto *watcher = engine->findChild<RoomsDisplayNamesWatcher *>(roomsDisplayNamesWatcherObjectName(),
                                                                  Qt::FindDirectChildrenOnly);
    if (watcher)
        return watcher;
    watcher = new RoomsDisplayNamesWatcher(engine);
    connect(engine, &Engine::engineEvent, watcher, &RoomsDisplayNamesWatcher::onEngineEvent);
    // A turn whose COMMIT failed may have been rolled back with the rooms
    // it made, whose ids the next rooms take again: what was composed from
    // its writes goes.
    connect(engine, &Engine::writeTransactionStored, watcher, [watcher](qint64, bool isStored) {
        if (!isStored)
            watcher->m_displayNames.clear();
    });
    connect(engine, &Engine::engineEventsDropped, watcher, [watcher] { watcher->m_displayNames.clear(); });
    watcher->setObjectName(roomsDisplayNamesWatcherObjectName());
    return watcher;
}

QString RoomsDisplayNamesWatcher::roomDisplayName(qint64 roomId, qint64 myUserId)
{
    QHash<qint64, QString> &viewers = m_displayNames[roomId];
    const auto it = viewers.constFind(myUserId);
    if (it != viewers.cend())
        return *it;
    // Composing only reads the engine, so nothing touches the table meanwhile.
    const QString name = composeRoomDisplayName(roomId, myUserId, m_engine);
    viewers.insert(myUserId, name);
    return name;
}

QString RoomsDisplayNamesWatcher::composeRoomDisplayName(qint64 roomId, qint64 myUserId, Engine *engine)
{
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical().noquote() << EngineError::roomNotFoundByRoomId(roomId);
        return QString::number(roomId);
    }
    return composeDisplayName(room, engine->userToRoomRelationEngine()->userIdsByRoomId(roomId), myUserId,
                              roomsDisplayNamesShowPersonalDetails(myUserId, engine), engine);
}

QString RoomsDisplayNamesWatcher::composeDisplayName(const Room &room, const FlatSet<qint64> &memberIds,
                                                     qint64 myUserId, bool showsPersonalDetails, Engine *engine)
{
    if (room.roomType() != RoomType::Private && !room.roomName().trimmed().isEmpty())
        return room.roomName();
    // A private room leaves the viewer out; a public one lists him too.
    const bool isPrivate = room.roomType() == RoomType::Private;
    UserEngine *users = engine->userEngine();
    QString text;
    // A UTF-16 unit is at least one UTF-8 byte: past the bound in units, the
    // text is past it in bytes too, and no further member can stay.
    for (qint64 memberId : memberIds.list()) {
        if (text.size() > MaxComposedNameBytes)
            break;
        if (isPrivate && memberId == myUserId)
            continue;
        const User member = users->findUserByUserId(memberId);
        if (member.isNull())
            continue;
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += showsPersonalDetails ? member.displayName() : member.userName();
    }
    if (text.isEmpty())
        return QString::number(room.roomId());
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= MaxComposedNameBytes)
        return text;
    const QString ellipsis(QChar(0x2026));
    qsizetype kept = MaxComposedNameBytes - ellipsis.toUtf8().size();
    // Never in the middle of a character.
    while (kept > 0 && (static_cast<uchar>(utf8.at(kept)) & 0xc0) == 0x80)
        --kept;
    return QString::fromUtf8(utf8.left(kept)) + ellipsis;
}

void RoomsDisplayNamesWatcher::onEngineEvent(const EngineEvent &engineEvent)
{
    switch (engineEvent.type().value()) {
    case EngineEventType::UserUpdated: {
        const qint64 userId = static_cast<const UserUpdatedEngineEvent &>(engineEvent).user().userId();
        const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId);
        for (qint64 roomId : roomIds.list())
            refreshRoom(roomId, false);
        break;
    }
    case EngineEventType::RoomUpdated:
        refreshRoom(static_cast<const RoomUpdatedEngineEvent &>(engineEvent).roomId(), true);
        break;
    case EngineEventType::RoomDeleted:
        m_displayNames.remove(static_cast<const RoomDeletedEngineEvent &>(engineEvent).roomId());
        break;
    // Names asked for while no room had its id tell of none; the room comes
    // with its members, without an event for each.
    case EngineEventType::RoomCreated:
        m_displayNames.remove(static_cast<const RoomCreatedEngineEvent &>(engineEvent).roomId());
        break;
    // May give or take the right to see members' full names.
    case EngineEventType::ServerPropertyChanged:
        if (static_cast<const ServerPropertyChangedEngineEvent &>(engineEvent).serverProperty().type()
            == ServerPropertyType::BasicGlobalPermissions) {
            QList<qint64> roomIds = m_displayNames.keys();
            std::sort(roomIds.begin(), roomIds.end());
            for (qint64 roomId : std::as_const(roomIds))
                refreshRoom(roomId, false);
        }
        break;
    // A title made of members must follow who the members are.
    case EngineEventType::UserToRoomRelationCreated:
        refreshRoom(static_cast<const UserToRoomRelationCreatedEngineEvent &>(engineEvent).roomId(), false);
        break;
    case EngineEventType::UserToRoomRelationDeleted: {
        const auto &deleted = static_cast<const UserToRoomRelationDeletedEngineEvent &>(engineEvent);
        // Names are kept for members alone: one who left, or was deleted,
        // would keep his for good, never composed again.
        forgetViewer(deleted.roomId(), deleted.userId());
        refreshRoom(deleted.roomId(), false);
        break;
    }
    default:
        break;
    }
}

qsizetype RoomsDisplayNamesWatcher::keptNameCount() const
{
    qsizetype count = 0;
    for (const QHash<qint64, QString> &viewers : m_displayNames)
        count += viewers.size();
    return count;
}

void RoomsDisplayNamesWatcher::forgetViewer(qint64 roomId, qint64 viewerId)
{
    const auto cachedRoom = m_displayNames.find(roomId);
    if (cachedRoom == m_displayNames.end())
        return;
    cachedRoom->remove(viewerId);
    if (cachedRoom->isEmpty())
        m_displayNames.erase(cachedRoom);
}

void RoomsDisplayNamesWatcher::refreshRoom(qint64 roomId, bool isRoomChanged)
{
    const auto cachedRoom = m_displayNames.find(roomId);
    if (cachedRoom == m_displayNames.end())
        return;
    const Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    // Members added to a large room one by one would each read all of it.
    if (!isRoomChanged && !roomsDisplayNamesFollowMembers(room))
        return;
    const FlatSet<qint64> memberIds = m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    // A public room's name is the same for every viewer who may see the
    // same names: composed once for each, not once per member who looked.
    std::optional<QString> publicNames[2];
    const auto compose = [&](qint64 userId) {
        if (room.isNull())
            return composeRoomDisplayName(roomId, userId, m_engine);
        const bool showsPersonalDetails = roomsDisplayNamesShowPersonalDetails(userId, m_engine);
        if (room.roomType() == RoomType::Private)
            return composeDisplayName(room, memberIds, userId, showsPersonalDetails, m_engine);
        std::optional<QString> &publicName = publicNames[showsPersonalDetails ? 1 : 0];
        if (!publicName)
            publicName = composeDisplayName(room, memberIds, userId, showsPersonalDetails, m_engine);
        return *publicName;
    };
    QList<qint64> changed;
    for (qint64 userId : memberIds.list()) {
        const auto cached = cachedRoom->find(userId);
        if (cached == cachedRoom->end())
            continue;
        const QString name = compose(userId);
        if (name == *cached)
            continue;
        *cached = name;
        changed.append(userId);
    }
    for (qint64 userId : std::as_const(changed))
        emit roomDisplayNameChanged(roomId, userId);
}
