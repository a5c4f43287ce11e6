#pragma once

#include <QMutex>
#include <QSet>

// The ids of the SmartRunnables that exist and are not cancelled. An id is
// never issued twice in a process.
class SmartRunnableRegistry
{
public:
    static SmartRunnableRegistry &instance();

    qint64 add();
    bool contains(qint64 id) const;
    void remove(qint64 id);

private:
    SmartRunnableRegistry() = default;
    Q_DISABLE_COPY_MOVE(SmartRunnableRegistry)

    mutable QMutex m_mutex;
    QSet<qint64> m_liveIds;
    qint64 m_nextId = 0;
};
