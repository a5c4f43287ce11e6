#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class Engine;
class EngineEvent;

// The titles users see for rooms: a public room's name, else its members;
// a private room's other members. Names once asked for are kept per room and
// viewer and composed again when a room, its members or a member's name
// change. One per engine, a child of it; main thread only.
class RoomsDisplayNamesWatcher : public QObject
{
    Q_OBJECT

public:
    // The engine's watcher, created on first use.
    static RoomsDisplayNamesWatcher *instance(Engine *engine);

    QString roomDisplayName(qint64 roomId, qint64 myUserId);
    // The decimal room id when the room is missing (logged) or nobody is left
    // to list.
    static QString composeRoomDisplayName(qint64 roomId, qint64 myUserId, Engine *engine);

signals:
    void roomDisplayNameChanged(qlonglong roomId, qlonglong myUserId);

private slots:
    void onEngineEvent(const EngineEvent &engineEvent);

private:
    explicit RoomsDisplayNamesWatcher(Engine *engine);

    // Composes again the kept names of the room's members and announces those
    // that changed.
    void refreshRoom(qint64 roomId);

    Engine *m_engine;
    // Room id to viewer id to name.
    QHash<qint64, QHash<qint64, QString>> m_displayNames;
};
