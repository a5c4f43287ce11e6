#include "RoomsDisplayNamesWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "Room.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomEngine.h"
#include "RoomUpdatedEngineEvent.h"
#include "UserEngine.h"
#include "UserSet.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationEngine.h"
#include "UserUpdatedEngineEvent.h"

#include <QDebug>

namespace {

QString roomsDisplayNamesWatcherObjectName()
{
    static const QString name = QStringLiteral("RoomsDisplayNamesWatcher::instance");
    return name;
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
    const bool isPrivate = room.roomType() == RoomType::Private;
    if (!isPrivate && !room.roomName().trimmed().isEmpty())
        return room.roomName();
    // A private room leaves the viewer out; a public one lists him too.
    QString text;
    const UserSet members = engine->userEngine()->usersByRoomId(roomId);
    for (const User &member : members.users()) {
        if (isPrivate && member.userId() == myUserId)
            continue;
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += member.displayName();
    }
    return text.isEmpty() ? QString::number(roomId) : text;
}

void RoomsDisplayNamesWatcher::onEngineEvent(const EngineEvent &engineEvent)
{
    switch (engineEvent.type().value()) {
    case EngineEventType::UserUpdated: {
        const qint64 userId = static_cast<const UserUpdatedEngineEvent &>(engineEvent).user().userId();
        const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId);
        for (qint64 roomId : roomIds.list())
            refreshRoom(roomId);
        break;
    }
    case EngineEventType::RoomUpdated:
        refreshRoom(static_cast<const RoomUpdatedEngineEvent &>(engineEvent).roomId());
        break;
    case EngineEventType::RoomDeleted:
        m_displayNames.remove(static_cast<const RoomDeletedEngineEvent &>(engineEvent).roomId());
        break;
    // A title made of members must follow who the members are.
    case EngineEventType::UserToRoomRelationCreated:
        refreshRoom(static_cast<const UserToRoomRelationCreatedEngineEvent &>(engineEvent).roomId());
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        refreshRoom(static_cast<const UserToRoomRelationDeletedEngineEvent &>(engineEvent).roomId());
        break;
    default:
        break;
    }
}

void RoomsDisplayNamesWatcher::refreshRoom(qint64 roomId)
{
    const auto room = m_displayNames.find(roomId);
    if (room == m_displayNames.end())
        return;
    QList<qint64> changed;
    const FlatSet<qint64> memberIds = m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    for (qint64 userId : memberIds.list()) {
        const auto cached = room->find(userId);
        if (cached == room->end())
            continue;
        const QString name = composeRoomDisplayName(roomId, userId, m_engine);
        if (name == *cached)
            continue;
        *cached = name;
        changed.append(userId);
    }
    for (qint64 userId : std::as_const(changed))
        emit roomDisplayNameChanged(roomId, userId);
}
