#include "ThreadHeapRelease.h"

#include <QList>
#include <QObject>

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

struct ThreadHeapReleaseList
{
    std::mutex mutex;
    QList<QObject *> receivers;
};

ThreadHeapReleaseList &threadHeapReleaseList()
{
    static ThreadHeapReleaseList list;
    return list;
}

// The threads' answers to one releaseAll().
struct ThreadHeapReleaseAnswers
{
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

} // namespace

void ThreadHeapRelease::watch(QObject *receiver)
{
    ThreadHeapReleaseList &list = threadHeapReleaseList();
    {
        const std::lock_guard lock(list.mutex);
        list.receivers.append(receiver);
    }
    // Taken out under the lock, so that no request is posted to it once it
    // is half destroyed.
    QObject::connect(receiver, &QObject::destroyed, [receiver] {
        ThreadHeapReleaseList &list = threadHeapReleaseList();
        const std::lock_guard lock(list.mutex);
        list.receivers.removeOne(receiver);
    });
}

int ThreadHeapRelease::watchedCount()
{
    ThreadHeapReleaseList &list = threadHeapReleaseList();
    const std::lock_guard lock(list.mutex);
    return int(list.receivers.size());
}

int ThreadHeapRelease::releaseAll(std::chrono::milliseconds timeout)
{
    const auto answers = std::make_shared<ThreadHeapReleaseAnswers>();
    int asked = 0;
    {
        ThreadHeapReleaseList &list = threadHeapReleaseList();
        const std::lock_guard lock(list.mutex);
        for (QObject *receiver : std::as_const(list.receivers)) {
            QMetaObject::invokeMethod(
                receiver,
                [answers] {
                    releaseThisThread();
                    const std::lock_guard lock(answers->mutex);
                    ++answers->count;
                    answers->done.notify_all();
                },
                Qt::QueuedConnection);
            ++asked;
        }
    }
    std::unique_lock lock(answers->mutex);
    answers->done.wait_for(lock, timeout, [&] { return answers->count == asked; });
    return answers->count;
}

void ThreadHeapRelease::releaseThisThread()
{
    // The thread's cache of small freed blocks (glibc's tcache) keeps what
    // the burst freed last, scattered across the heap, each block holding
    // its page. They are taken out, fresh ones fill the cache in their
    // place, and they go back to the heap, where the trim reaches them.
    constexpr size_t Sizes = size_t(MaxCachedBytes - MinCachedBytes) / CachedSizeStep + 1;
    std::array<void *, Sizes * CachedPerSize> taken{};
    std::array<void *, Sizes * CachedPerSize> fresh{};
    for (size_t size = 0; size < Sizes; ++size) {
        for (int i = 0; i < CachedPerSize; ++i)
            taken[size * CachedPerSize + size_t(i)] = std::malloc(size_t(MinCachedBytes) + size * CachedSizeStep);
    }
    for (size_t size = 0; size < Sizes; ++size) {
        for (int i = 0; i < CachedPerSize; ++i)
            fresh[size * CachedPerSize + size_t(i)] = std::malloc(size_t(MinCachedBytes) + size * CachedSizeStep);
    }
    for (void *block : fresh)
        std::free(block);
    for (void *block : taken)
        std::free(block);
    // Through a volatile pointer: the compiler drops a malloc() whose block
    // is freed unused.
    void *volatile block = std::malloc(size_t(BlockBytes));
    std::free(block);
}
