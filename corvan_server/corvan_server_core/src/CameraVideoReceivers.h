#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class CorvanServer;
class EngineEvent;
class UserSession;

// Who receives the camera frames of a session: the sessions of the members
// of the rooms it streams to whose own summary watches one of those rooms,
// itself only with its video echo on. Frames come at video rate, so the
// receivers are kept per sender and forgotten at any change of a session,
// a summary, an echo setting or a room's members. Main thread only;
// created with the server, after its session pool.
class CameraVideoReceivers : public QObject
{
    Q_OBJECT

public:
    explicit CameraVideoReceivers(CorvanServer *server);

    // Shares the kept list, which a change replaces rather than alters.
    QList<UserSession *> receiversOf(UserSession *sender);
    // How many senders' receivers are kept.
    qsizetype keptSenderCount() const { return m_receiversBySenderUserSessionId.size(); }

private:
    QList<UserSession *> findReceivers(const UserSession *sender) const;
    void forget();
    void onEngineEvent(const EngineEvent &event);

    CorvanServer *const m_server;
    QHash<QByteArray, QList<UserSession *>> m_receiversBySenderUserSessionId;
};
