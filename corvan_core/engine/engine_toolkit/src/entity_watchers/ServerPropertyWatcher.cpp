/*
 * Narrows the engine's events to changes of the one property type given at construction and
 * signals each without its value, so a listener reads the new value itself.
 */
#include "ServerPropertyWatcher.h"

#include "Engine.h"
#include "ServerPropertyChangedEngineEvent.h"

ServerPropertyWatcher::ServerPropertyWatcher(const ServerPropertyType &type, Engine *engine, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
    // Qt ends this connection when either object is destroyed.
    connect(engine, &Engine::engineEvent, this, &ServerPropertyWatcher::onEngineEvent);
}

void ServerPropertyWatcher::onEngineEvent(const EngineEvent &engineEvent)
{
    // The engine announces a property only when its stored value changed.
    if (engineEvent.type() == EngineEventType::ServerPropertyChanged
        && static_cast<const ServerPropertyChangedEngineEvent &>(engineEvent).serverProperty().type() == m_type)
        emit serverPropertyChanged();
}
