#pragma once

#include "FlatSet.h"

#include <QList>
#include <QObject>
#include <QSet>

class CorvanServer;
class GreenTimer;

// Tells users that their copy of the server's data is stale, once per
// burst: each schedule moves the send to 100 ms later, and a user named
// several times in the burst hears it once. Main thread only.
// Those sharing a room with a user are looked up once, as the burst goes
// out: a user added to thousands of rooms in one request would otherwise
// have all his rooms' members merged again for every room. Likewise the
// events of one room's or one user's deletion, one per membership, share
// one list of everyone to tell: it is merged once, not once per event.
class DataSyncRequiredEventSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DelayInMillis = 100;

    DataSyncRequiredEventSender(CorvanServer *server, QObject *parent);

    void schedule(const QList<qint64> &userIds);
    void schedule(const FlatSet<qint64> &userIds);
    // Everyone who shares a room with the user when the burst goes out,
    // himself included.
    void scheduleUsersSharingRoomsWith(qint64 userId);

    Q_INVOKABLE void onService();

private:
    CorvanServer *const m_server;
    QSet<qint64> m_userIds;
    // Held so that a list sharing its data is the same list, merged already.
    QList<qint64> m_lastScheduled;
    QSet<qint64> m_userIdsWhoseRoomMates;
    GreenTimer *m_timer;
};
