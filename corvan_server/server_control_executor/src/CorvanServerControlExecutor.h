#pragma once

#include "HostPort.h"

#include <QObject>

class Engine;

// In cloud mode, the server's connection to its control server, which
// carries out the control server's commands.
//
// Stand-in: the control channel is not built yet; start only logs that no
// connection is made.
class CorvanServerControlExecutor : public QObject
{
    Q_OBJECT

public:
    // Not connected yet.
    static CorvanServerControlExecutor *create(Engine *engine, const HostPort &controlServer,
                                               const HostPort &listenAddress, QObject *parent);

    // Starts connecting, and keeps reconnecting.
    virtual void start() = 0;

protected:
    explicit CorvanServerControlExecutor(QObject *parent);
};
