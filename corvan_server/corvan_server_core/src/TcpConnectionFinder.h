#pragma once

#include "FlatSet.h"
#include "TcpConnectionList.h"

#include <QByteArray>
#include <QList>

class CorvanServer;
class UserSession;

// Which connections a message goes to. Every connection is reached through
// its session, by the one most recently bound to it: a connection before
// login, or of a session that is ending, is never found. Built on the
// spot; reads the pools and the engine at each call, in the main thread.
class TcpConnectionFinder
{
public:
    explicit TcpConnectionFinder(CorvanServer *server) : m_server(server) {}

    // Empty for an id the session pool does not hold, even when a
    // connection still carries it.
    TcpConnectionList connectionsOfUserSession(const QByteArray &userSessionId) const;
    TcpConnectionList connectionsOfAllUserSessions() const;
    // One connection per session of the user.
    TcpConnectionList connectionsOfUser(qint64 userId) const;
    // User by user in list order.
    TcpConnectionList connectionsOfUsers(const QList<qint64> &userIds) const;
    TcpConnectionList connectionsOfUsers(const FlatSet<qint64> &userIds) const { return connectionsOfUsers(userIds.list()); }
    TcpConnectionList connectionsOfRoomUsers(qint64 roomId) const;
    // The users who share at least one room with the user.
    TcpConnectionList connectionsOfRelatedUsers(qint64 userId) const;
    // Those, every administrator and the user himself, each user once.
    TcpConnectionList connectionsOfAdminsAndRelatedUsers(qint64 userId) const;
    // Their user ids, ascending.
    QList<qint64> adminAndRelatedUserIds(qint64 userId) const;

private:
    void appendConnectionOf(const UserSession *session, TcpConnectionList *connections) const;

    CorvanServer *m_server;
};
