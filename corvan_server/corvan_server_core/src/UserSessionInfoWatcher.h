#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class CorvanServer;

// Tells every connection of a user when one of the user's sessions is
// created, gains or loses a connection, or ends. Each event goes out after
// the operation that caused it (a login, a binding, a deletion) has
// completed; the deferral keeps ids, never the session, which may be gone
// by then.
class UserSessionInfoWatcher : public QObject
{
    Q_OBJECT

public:
    // The server's pools must exist already.
    UserSessionInfoWatcher(CorvanServer *server, QObject *parent);

    // Nothing when the session has ended meanwhile.
    void sendUserSessionCreatedEvent(const QByteArray &userSessionId);
    void sendUserSessionInfoUpdatedEvent(const QByteArray &userSessionId);
    void sendUserSessionDeletedEvent(qint64 userId, const QByteArray &userSessionIdHash);

private:
    // In the next turn of the event loop, unless the watcher is gone.
    void later(std::function<void()> work);

    CorvanServer *const m_server;
};
