#pragma once

#include "EngineEvent.h"
#include "ServerProperty.h"

// A server property was written with a new value; the old one is null when there was none.
class ServerPropertyChangedEngineEvent : public EngineEvent
{
public:
    ServerPropertyChangedEngineEvent(const ServerProperty &serverProperty,
                                     const ServerProperty &oldServerProperty)
        : EngineEvent(EngineEventType::ServerPropertyChanged)
        , m_serverProperty(serverProperty)
        , m_oldServerProperty(oldServerProperty)
    {
    }

    const ServerProperty &serverProperty() const { return m_serverProperty; }
    const ServerProperty &oldServerProperty() const { return m_oldServerProperty; }

    QString toString() const override;

private:
    ServerProperty m_serverProperty;
    ServerProperty m_oldServerProperty;
};
