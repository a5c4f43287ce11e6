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
class DataSyncRequiredEventSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DelayInMillis = 100;

    DataSyncRequiredEventSender(CorvanServer *server, QObject *parent);

    void schedule(const QList<qint64> &userIds);
    void schedule(const FlatSet<qint64> &userIds) { schedule(userIds.list()); }

    Q_INVOKABLE void onService();

private:
    CorvanServer *const m_server;
    QSet<qint64> m_userIds;
    GreenTimer *m_timer;
};
