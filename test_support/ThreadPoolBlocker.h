#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Blocks every thread of a pool (the global one unless named) until
// released, so a started task is known to wait for its turn.
class ThreadPoolBlocker
{
public:
    explicit ThreadPoolBlocker(QThreadPool *pool = QThreadPool::globalInstance())
    {
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([this] {
                m_started.release();
                m_release.acquire();
                m_left.release();
            });
        }
        m_started.acquire(m_threads);
        m_blocked = m_threads;
    }

    // Waits for the threads to leave: a thread still waking in a semaphore
    // that is gone could wait for good, and hold the pool.
    ~ThreadPoolBlocker()
    {
        release();
        m_left.acquire(m_blocked);
    }

    void release()
    {
        m_release.release(m_threads);
        m_threads = 0;
    }

private:
    int m_threads = 0;
    int m_blocked = 0;
    QSemaphore m_started;
    QSemaphore m_release;
    QSemaphore m_left;
};
