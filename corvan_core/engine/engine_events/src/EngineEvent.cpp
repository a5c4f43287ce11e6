/*
 * Supplies the base event's virtual destructor and its payload-free text form.
 */
#include "EngineEvent.h"

EngineEvent::~EngineEvent() = default;

QString EngineEvent::toString() const
{
    return m_type.name() + QStringLiteral("[]");
}
