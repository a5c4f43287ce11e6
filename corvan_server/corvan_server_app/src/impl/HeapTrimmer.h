#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvan_server_app_impl {

// Gives the heap's free pages back to the system once a burst is over.
// glibc returns a free page only at the top of a heap, and the threshold
// that keeps large buffers on the heap makes even that rare, so the pages
// a thousand connections took stayed resident after they went. A thread
// of its own looks at the heap every CheckInterval and trims it once the
// bytes in use have fallen by MinFreedBytes from their peak since the last
// trim and stopped growing: a load that goes on keeps its pages, and the
// trim, which walks every arena, never holds up the event loop.
class HeapTrimmer : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckIntervalMillis = 2000;
    static constexpr qint64 MinFreedBytes = 4 * 1024 * 1024;

    explicit HeapTrimmer(QObject *parent);
    ~HeapTrimmer() override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_isStopping = false;
    std::thread m_thread;
};

} // namespace corvan_server_app_impl
