#include "Engine.h"

#include <utility>

Engine::Engine(QObject *parent) : QObject(parent)
{
    // Subscribers that only need the kind may find the type by its name.
    qRegisterMetaType<EngineEvent>();
}

bool Engine::muteEngineEvents(bool isMuted)
{
    return std::exchange(m_areEngineEventsMuted, isMuted);
}
