#pragma once

#include "Permission.h"
#include "RoomPermissions.h"

#include <QObject>

class Engine;
class EngineEvent;
class TextMessage;
class User;

// Answers, and keeps answering, whether the requester may exercise one
// right on one target. A subclass stores its constructor's arguments and
// calls updatePermission() as its constructor's last step, so the answer
// is there at once; after that every engine event evaluates the rule
// again, and changed() is emitted when the answer differs. Rules only read,
// through the engine and the effective permissions. Main thread only; the
// engine must outlive the watcher.
class PermissionWatcher : public QObject
{
    Q_OBJECT

public:
    PermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent);

    // The answer of the last evaluation; evaluates nothing.
    Permission permission() const;

    // A new watcher of the same class with the same arguments, evaluated.
    virtual PermissionWatcher *clone(QObject *parent) const = 0;

    qint64 requesterUserId() const { return m_requesterUserId; }
    Engine *engine() const { return m_engine; }

signals:
    void changed();

protected:
    // The rule: an ordered list of tests, the first that decides answers.
    virtual Permission determinePermission() const;
    // Evaluates the rule and stores the answer, emitting changed() when it
    // differs from the stored one.
    void updatePermission();

    static bool isActiveAdmin(const User &user);
    bool isRequesterActiveAdmin() const;
    // The requester's moderator flag in the room; false, with a critical
    // log line, when he is no member.
    bool isRoomModerator(qint64 roomId) const;

    // The field of RoomPermissions chosen by the thread, such as
    // RoomPermissions::canEditOrDeleteOwnTextMessages.
    using ByThreadRight = const PermissionState &(RoomPermissions::*)(bool inDiscussion) const;
    // May the requester change the message as its owner? Active
    // administrators and moderators of its room may; its author when he
    // holds the right in the message's thread; nobody else.
    Permission textMessageOwnerPermission(const TextMessage &textMessage, ByThreadRight right) const;

protected slots:
    virtual void onEngineEvent(const EngineEvent &event);

private:
    const qint64 m_requesterUserId;
    Engine *const m_engine;
    Permission m_permission;
};
