/*
 * Ties a pool task to an id in the shared registry: construction adds the id, cancelling or
 * destruction removes it, and a missing id is what counts as cancelled.
 */
#include "SmartRunnable.h"

#include "ExecutionMonitor.h"
#include "SmartRunnableRegistry.h"

SmartRunnable::SmartRunnable()
    : m_id(SmartRunnableRegistry::instance().add())
{
    setAutoDelete(true);
}

SmartRunnable::~SmartRunnable()
{
    SmartRunnableRegistry::instance().remove(m_id);
}

void SmartRunnable::run()
{
    if (isCancelled())
        return;
    ExecutionMonitor::execute([this] { doRun(); });
}

bool SmartRunnable::isCancelled() const
{
    return !SmartRunnableRegistry::instance().contains(m_id);
}

void SmartRunnable::cancel(qint64 id)
{
    SmartRunnableRegistry::instance().remove(id);
}
