#pragma once

#include "HostPort.h"

#include <QObject>

class Engine;

// In cloud mode, the server's channel to its control server: it pings the
// control server, reports the process and its listen address when asked,
// and creates or updates the administrator account on command.
class CorvanServerControlExecutor : public QObject
{
    Q_OBJECT

public:
    // Not connected yet; pings every 30 seconds from now on. A null listen
    // address reports an empty host and port 0.
    static CorvanServerControlExecutor *create(Engine *engine, const HostPort &controlServer,
                                               const HostPort &listenAddress, QObject *parent);

    // Starts connecting, and keeps reconnecting.
    virtual void start() = 0;

protected:
    explicit CorvanServerControlExecutor(QObject *parent);
};
