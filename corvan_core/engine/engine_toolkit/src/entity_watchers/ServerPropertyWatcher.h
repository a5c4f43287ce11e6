#pragma once

#include "ServerPropertyType.h"

#include <QObject>

class Engine;
class EngineEvent;

// Signals each new stored value of one kind of server property, so that a
// component applies changed settings at once. Main thread only.
class ServerPropertyWatcher : public QObject
{
    Q_OBJECT

public:
    ServerPropertyWatcher(const ServerPropertyType &type, Engine *engine, QObject *parent);

signals:
    void serverPropertyChanged();

public slots:
    void onEngineEvent(const EngineEvent &engineEvent);

private:
    const ServerPropertyType m_type;
};
