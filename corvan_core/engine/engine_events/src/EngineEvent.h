#pragma once

#include "EngineEventType.h"

#include <QMetaType>
#include <QString>

// One change of persistent state, announced on Engine::engineEvent. A
// subscriber compares type() with the kinds it handles and casts the
// reference to the class of that kind; the reference lives only while the
// slot runs. A copy through the meta-type (a queued connection) slices the
// event to its kind: subscribers connect directly.
class EngineEvent
{
public:
    explicit EngineEvent(EngineEventType type) : m_type(type) {}
    EngineEvent(const EngineEvent &) = default;
    EngineEvent &operator=(const EngineEvent &) = default;
    virtual ~EngineEvent();

    EngineEventType type() const { return m_type; }

    // The kind's name followed by "[]"; classes with a payload worth reading
    // in a log line add it.
    virtual QString toString() const;

private:
    EngineEventType m_type;
};

Q_DECLARE_METATYPE(EngineEvent)
