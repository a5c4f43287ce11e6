/*
 * Keeps the set of live task ids behind one mutex, so that different threads can register, query
 * and cancel.
 */
#include "SmartRunnableRegistry.h"

#include <QMutexLocker>

SmartRunnableRegistry &SmartRunnableRegistry::instance()
{
    static SmartRunnableRegistry registry;
    return registry;
}

qint64 SmartRunnableRegistry::add()
{
    QMutexLocker locker(&m_mutex);
    const qint64 id = m_nextId++;
    m_liveIds.insert(id);
    return id;
}

bool SmartRunnableRegistry::contains(qint64 id) const
{
    QMutexLocker locker(&m_mutex);
    return m_liveIds.contains(id);
}

void SmartRunnableRegistry::remove(qint64 id)
{
    QMutexLocker locker(&m_mutex);
    // Removing an absent id does nothing, so a destructor may follow a cancel.
    m_liveIds.remove(id);
}
