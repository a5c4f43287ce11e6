#pragma once

#include "FlatSet.h"

#include <QHash>
#include <QObject>
#include <QString>

class Engine;
class EngineEvent;
class Room;

// The titles users see for rooms: a public room's name, else its members;
// a private room's other members. Members show by their display names to a
// viewer who may see other users' personal details, by their user names to
// anyone else. Names once asked for are kept per room and viewer and
// composed again when a room, its members, a member's name or the viewer's
// right change, and forgotten when the viewer leaves the room, a write is
// reported lost or changes went unannounced. A name of members is cut at
// MaxComposedNameBytes, so that a room of many members costs no more than a
// named one to compose and to send.
// One per engine, a child of it; main thread only.
class RoomsDisplayNamesWatcher : public QObject
{
    Q_OBJECT

public:
    // The bound of a room's name, in UTF-8 bytes; a longer list of members
    // ends in an ellipsis within it.
    static constexpr qsizetype MaxComposedNameBytes = 256;

    // The engine's watcher, created on first use.
    static RoomsDisplayNamesWatcher *instance(Engine *engine);

    QString roomDisplayName(qint64 roomId, qint64 myUserId);
    // The decimal room id when the room is missing (logged) or nobody is left
    // to list.
    static QString composeRoomDisplayName(qint64 roomId, qint64 myUserId, Engine *engine);
    // The names kept, over all rooms and viewers.
    qsizetype keptNameCount() const;

signals:
    void roomDisplayNameChanged(qlonglong roomId, qlonglong myUserId);

private slots:
    void onEngineEvent(const EngineEvent &engineEvent);

private:
    explicit RoomsDisplayNamesWatcher(Engine *engine);

    // A public room's name, else its members listed in ascending id, the
    // viewer left out of a private room, cut at the bound; reads no more
    // members than it lists.
    static QString composeDisplayName(const Room &room, const FlatSet<qint64> &memberIds, qint64 myUserId,
                                      bool showsPersonalDetails, Engine *engine);
    // Composes again the kept names of the room's members and announces those
    // that changed; a room titled by its own name only when the room changed.
    void refreshRoom(qint64 roomId, bool isRoomChanged);
    void forgetViewer(qint64 roomId, qint64 viewerId);

    Engine *m_engine;
    // Room id to viewer id to name.
    QHash<qint64, QHash<qint64, QString>> m_displayNames;
};
