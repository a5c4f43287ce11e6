#include "Engine.h"

Engine::Engine(QObject *parent) : QObject(parent)
{
    // Subscribers that only need the kind may find the type by its name.
    qRegisterMetaType<EngineEvent>();
}
