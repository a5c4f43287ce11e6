#pragma once

#include "client_server_protocol/NetworkMessageType.h"

#include "NetworkMessageTypeCounter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

// Time spent per type of incoming message: warns at once about a message
// that took 51 ms or more, and logs a summary per type every minute, after
// which the counts start again. Used in its owner's thread only; the owner
// renames it, and the name heads the summary.
class NetworkMessageStatistician : public QObject
{
public:
    static constexpr qint64 SlowMessageNanoseconds = 51000000;
    static constexpr int DumpIntervalInMillis = 60000;

    explicit NetworkMessageStatistician(QObject *parent);

    void onProcessingStarted();
    // Measures from the last start, 0 without one.
    void onProcessingFinished(const client_server_protocol::NetworkMessageType &type);
    // What onProcessingFinished does with the time it measured.
    void count(const client_server_protocol::NetworkMessageType &type, qint64 nanoseconds);
    void dump();

private:
    QHash<int, NetworkMessageTypeCounter> m_counters;
    QTimer *m_dumpTimer;
    QElapsedTimer m_elapsedTimer;
};
