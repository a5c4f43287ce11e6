#include "ThreadHeapRelease.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// A thread with an event loop and an object of its own in it.
struct ThreadHeapReleaseTestThread
{
    ThreadHeapReleaseTestThread()
        : receiver(std::make_unique<QObject>())
    {
        thread.start();
        receiver->moveToThread(&thread);
    }
    ~ThreadHeapReleaseTestThread()
    {
        // Destroyed in its own thread, as a thread's object usually goes.
        QObject *object = receiver.release();
        QMetaObject::invokeMethod(object, [object] { delete object; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    QThread thread;
    std::unique_ptr<QObject> receiver;
};

} // namespace

// Every listed thread frees its block in a turn of its own loop; a thread
// whose loop is held does not hold up the others, and a thread whose object
// went is no longer asked.
class ThreadHeapReleaseTest : public QObject
{
    Q_OBJECT

private slots:
    void releaseAll_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("gone");
        QTest::addColumn<int>("released");
        QTest::newRow("none listed") << 0 << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 0 << 0 << 1;
        QTest::newRow("four") << 4 << 0 << 0 << 4;
        QTest::newRow("one of three held") << 3 << 1 << 0 << 2;
        QTest::newRow("one of three gone") << 3 << 0 << 1 << 2;
        QTest::newRow("all gone") << 2 << 0 << 2 << 0;
    }
    void releaseAll()
    {
        QFETCH(int, threads);
        QFETCH(int, held);
        QFETCH(int, gone);
        QFETCH(int, released);
        const int listedBefore = ThreadHeapRelease::watchedCount();
        std::vector<std::unique_ptr<ThreadHeapReleaseTestThread>> running;
        for (int i = 0; i < threads; ++i) {
            running.push_back(std::make_unique<ThreadHeapReleaseTestThread>());
            ThreadHeapRelease::watch(running.back()->receiver.get());
        }
        QSemaphore holding;
        QSemaphore letGo;
        for (int i = 0; i < held; ++i) {
            QMetaObject::invokeMethod(running.at(size_t(i))->receiver.get(), [&] {
                holding.release();
                letGo.acquire();
            });
        }
        holding.acquire(held);
        for (int i = 0; i < gone; ++i)
            running.pop_back();
        QCOMPARE(ThreadHeapRelease::watchedCount(), listedBefore + threads - gone);

        QCOMPARE(ThreadHeapRelease::releaseAll(std::chrono::milliseconds(held > 0 ? 200 : 10000)), released);

        // A held thread frees its block once its loop runs on; the answer
        // then reaches no one.
        letGo.release(held);
        running.clear();
        QCOMPARE(ThreadHeapRelease::watchedCount(), listedBefore);
    }
};

QTEST_GUILESS_MAIN(ThreadHeapReleaseTest)
#include "ThreadHeapReleaseTest.moc"
