#include "Engine.h"

#include <utility>

Engine::Engine(QObject *parent) : QObject(parent)
{
    // Subscribers that only need the kind may find the type by its name.
    qRegisterMetaType<EngineEvent>();
}

bool Engine::muteEngineEvents(bool isMuted)
{
    const bool wereMuted = std::exchange(m_areEngineEventsMuted, isMuted);
    if (!isMuted && std::exchange(m_wereEngineEventsDropped, false))
        emit engineEventsDropped();
    return wereMuted;
}

void Engine::announceEngineEvent(const EngineEvent &event)
{
    if (m_areEngineEventsMuted)
        m_wereEngineEventsDropped = true;
    else
        emit engineEvent(event);
}
