#pragma once

#include "UserIntercomSummary.h"

#include <QObject>

class CorvanServer;
class UserSession;

// Other users see one intercom summary per user: the union of the
// summaries of the user's sessions, computed on demand. Every change of a
// session's summary goes out at once, merged, to the users sharing a room
// with its user; a session leaves its rooms as it starts to end, and
// again before it goes. Main thread only.
class IntercomSummaryManager : public QObject
{
    Q_OBJECT

public:
    // The server's session pool must exist already.
    IntercomSummaryManager(CorvanServer *server, QObject *parent);

    // Never null; four empty sets for a user without sessions.
    UserIntercomSummary userIntercomSummary(qint64 userId) const;

    Q_INVOKABLE void onUserSessionIsAboutToBeDestroyed(UserSession *session);
    Q_INVOKABLE void onUserSessionUserIntercomSummaryChanged(UserSession *session);

private:
    CorvanServer *const m_server;
};
