/*
 * Checks the SHA-1 calculation of files in the background, both through the calculator object and
 * on the pool task itself. Most cases create a calculator, attach spies, start it and wait in an
 * event loop for its one finished signal, which carries the digest and an error text. Expected
 * digests come from the sha1sum program, which therefore has to be installed. The cancellation
 * cases look at the registry of live ids or run a cancelled task by hand. The cases share one
 * temporary folder, so each uses file names of its own.
 */
#include "FileHashCalculator.h"
#include "FileHashCalculatorTask.h"
#include "NamedPipe.h"
#include "SmartRunnable.h"
#include "SmartRunnableRegistry.h"
#include "ThreadPoolBlocker.h"

#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// An upper bound only: a wait ends as soon as its signal or process end arrives.
constexpr int WaitMs = 120000;

// Writes pseudo-random content in blocks of at most 1 MiB. The generator is seeded with the size,
// so a given size gives the same bytes on every run. A failed check in here returns from this
// helper only; the calling test runs on, already marked as failed.
void generateFile(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QRandomGenerator generator{quint32(size)};
    QByteArray chunk(int(MiB), Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        // fillRange counts 32-bit words, hence the division by 4. The whole chunk is refilled even
        // when only its first n bytes are written.
        generator.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        QCOMPARE(file.write(chunk.constData(), n), n);
        left -= n;
    }
}

// Gives the 20 raw bytes of the digest, or an empty array when the program cannot be run, fails or
// takes too long.
QByteArray sha1sumOf(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("sha1sum"), {path});
    if (!process.waitForFinished(WaitMs) || process.exitCode() != 0)
        return QByteArray();
    // The output starts with the digest as 40 hex digits, followed by the file name, which has to
    // be cut off before decoding.
    return QByteArray::fromHex(process.readAllStandardOutput().left(40));
}

// A task with an empty body, needed only to draw an id from the registry.
class NoOp : public SmartRunnable
{
protected:
    void doRun() override {}
};

} // namespace

class FileHashCalculatorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void digestMatchesSha1sum_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("small") << qint64(3);
        // This size and the next stand on both sides of the point where a second read becomes
        // necessary.
        QTest::newRow("exactly one read") << FileHashCalculatorTask::ReadSize;
        QTest::newRow("one byte more than a read") << FileHashCalculatorTask::ReadSize + 1;
        QTest::newRow("several reads") << 25 * MiB + 3;
    }

    void digestMatchesSha1sum()
    {
        QFETCH(qint64, size);
        const QString path = m_dir.filePath(QStringLiteral("file-%1").arg(size));
        generateFile(path, size);
        const QByteArray expected = sha1sumOf(path);
        // Stops here when sha1sum gave nothing, so that its failure is not taken for a wrong
        // digest.
        QCOMPARE(expected.size(), 20);

        // The calculator deletes itself, and a QPointer turns null when that happens, so the test
        // can observe it without touching a dangling pointer.
        QPointer<FileHashCalculator> calculator = new FileHashCalculator(path);
        QSignalSpy finished(calculator.data(), &FileHashCalculator::finished);
        QList<QThread *> finishedThreads;
        connect(calculator.data(), &FileHashCalculator::finished, this,
                [&finishedThreads] { finishedThreads.append(QThread::currentThread()); });
        QList<QPair<qlonglong, qlonglong>> progress;
        connect(calculator.data(), &FileHashCalculator::progress, this,
                [&progress](qlonglong done, qlonglong total) { progress.append({done, total}); });
        // Spies and connections come before the start, as a signal emitted earlier would be
        // missed.
        calculator->startAndDeleteWhenFinished();

        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toByteArray(), expected);
        // Success is told by a null error text, not just an empty one.
        QVERIFY(finished.at(0).at(1).toString().isNull());
        QCOMPARE(finishedThreads, QList<QThread *>{QThread::currentThread()});
        // Deletion may come after the finished signal, so the event loop is kept running until the
        // pointer clears.
        QTRY_VERIFY_WITH_TIMEOUT(calculator.isNull(), WaitMs);

        // Progress, if the work took long enough for any: the position after a
        // whole read, out of the file's size.
        qlonglong last = 0;
        for (const auto &[done, total] : progress) {
            QCOMPARE(total, size);
            // Positions must rise strictly from 0, so an empty file may report none: 0 > 0 fails.
            QVERIFY(done > last && done <= size);
            // Only the final position may lie off a multiple of the read size, as with 25 MiB + 3.
            QVERIFY(done % FileHashCalculatorTask::ReadSize == 0 || done == size);
            last = done;
        }
    }

    void reportedReads_data()
    {
        QTest::addColumn<qint64>("size");
        // The reported positions; -1 for a report of another total.
        QTest::addColumn<QStringList>("reported");
        // Reads of 4 bytes end at 4 and 8, and the remaining 2 bytes end at 10.
        QTest::newRow("a short last read") << qint64(10) << QStringList{"4", "8", "10"};
        QTest::newRow("whole reads") << qint64(8) << QStringList{"4", "8"};
        QTest::newRow("empty") << qint64(0) << QStringList{};
    }

    // With reported reads every read shows, the last one at the file's size,
    // and the digest is the same.
    void reportedReads()
    {
        QFETCH(qint64, size);
        QFETCH(QStringList, reported);
        const QString path = m_dir.filePath(QStringLiteral("reported-%1").arg(size));
        generateFile(path, size);
        // The setting is static, not part of one calculator, and is made before the start so that
        // the task reads in steps of 4 bytes.
        FileHashCalculatorTask::setReportedReadSize(4);
        auto *calculator = new FileHashCalculator(path);
        QSignalSpy finished(calculator, &FileHashCalculator::finished);
        QStringList done;
        connect(calculator, &FileHashCalculator::progress, this, [&done, size](qlonglong bytes, qlonglong total) {
            done.append(QString::number(total == size ? bytes : -1));
        });
        calculator->startAndDeleteWhenFinished();
        const bool isFinished = finished.wait(WaitMs);
        // Reset before any check: a failing one returns at once and would leave the tiny read size
        // to the cases that follow.
        FileHashCalculatorTask::setReportedReadSize(0);
        QVERIFY(isFinished);
        QCOMPARE(done, reported);
        QCOMPARE(finished.at(0).at(0).toByteArray(), sha1sumOf(path));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorStart");
        const QString missing = m_dir.filePath(QStringLiteral("missing"));
        // Only the start of the text is fixed; the system's reason follows the semicolon.
        QTest::newRow("missing file") << missing << "Cannot open file: " + missing + "; ";
        // Its open would wait for a writer, holding a pool thread for good.
        const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
        QTest::newRow("named pipe no one writes") << pipe << "Cannot open file: " + pipe + "; ";
        // Reports a size of one page but holds a few bytes: a read before the
        // end gives nothing.
        const QString shortFile = QStringLiteral("/sys/devices/system/cpu/online");
        QTest::newRow("shorter than its size") << shortFile << "Cannot read file: " + shortFile + "; ";
    }

    void errors()
    {
        QFETCH(QString, path);
        QFETCH(QString, errorStart);
        // QFileInfo reports size 0 for a missing file, so this also skips on systems without that
        // path.
        if (path.startsWith(QLatin1String("/sys/")) && QFileInfo(path).size() <= 64)
            QSKIP("needs a system file that reports more bytes than it holds");
        // Declared outside the branch so that the pipe object lives until the calculation has
        // ended.
        std::unique_ptr<NamedPipe> pipe;
        if (QFileInfo(path).fileName() == QLatin1String("pipe"))
            QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isMade());
        auto *calculator = new FileHashCalculator(path);
        QSignalSpy finished(calculator, &FileHashCalculator::finished);
        calculator->startAndDeleteWhenFinished();
        // For the pipe this wait is the real test: an open that blocked would let it run out.
        QVERIFY(finished.wait(WaitMs));
        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.at(0).at(0).toByteArray().isEmpty());
        const QString error = finished.at(0).at(1).toString();
        // Something must follow the fixed start, but its wording is left open.
        QVERIFY2(error.startsWith(errorStart) && error.size() > errorStart.size(), qPrintable(error));
    }

    // The second call only logs; the first run goes on and delivers its result once.
    void secondStartIsRefused()
    {
        const QString path = m_dir.filePath(QStringLiteral("twice"));
        generateFile(path, 5);
        auto *calculator = new FileHashCalculator(path);
        QSignalSpy finished(calculator, &FileHashCalculator::finished);
        calculator->startAndDeleteWhenFinished();
        QTest::ignoreMessage(QtCriticalMsg,
                             "This method can only be called once for a single instance of FileHashCalculator.");
        calculator->startAndDeleteWhenFinished();
        QVERIFY(finished.wait(WaitMs));
        // Drains the pool, then the event queue, so that a second result would have arrived before
        // the signals are counted.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(WaitMs));
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
    }

    // Deleting the calculator before the pool reaches its task cancels the
    // task: its id leaves the registry, so the task will do nothing.
    void deletedBeforeTheTaskRuns()
    {
        const QString path = m_dir.filePath(QStringLiteral("deleted"));
        generateFile(path, 5);
        // The case relies on this to keep the task from starting before the calculator is deleted.
        ThreadPoolBlocker blocker;
        // The temporary takes an id and gives it back at the end of this statement. The
        // calculator's task then gets the next number, provided nothing else registers a task in
        // between; the check after the start confirms the guess.
        const qint64 taskId = NoOp().id() + 1; // ids are consecutive
        auto *calculator = new FileHashCalculator(path);
        calculator->startAndDeleteWhenFinished();
        QVERIFY(SmartRunnableRegistry::instance().contains(taskId));
        delete calculator;
        QVERIFY(!SmartRunnableRegistry::instance().contains(taskId));
        blocker.release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(WaitMs));
    }

    // A task cancelled before its turn emits nothing at all.
    void cancelledTaskIsSilent()
    {
        const QString path = m_dir.filePath(QStringLiteral("silent"));
        generateFile(path, 5);
        // Used without a calculator, so the spies see the task's own signals.
        auto *task = new FileHashCalculatorTask(path);
        QSignalSpy finished(task, &FileHashCalculatorTask::finished);
        QSignalSpy progress(task, &FileHashCalculatorTask::progress);
        SmartRunnable::cancel(task->id());
        // Run in this thread; the spies stay valid as the task is deleted only
        // by a pool.
        task->setAutoDelete(false);
        // run finds the id gone from the registry and returns before it reaches the body.
        task->run();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(progress.count(), 0);
        // With auto-delete off the task still belongs to the test.
        delete task;
    }
};

QTEST_GUILESS_MAIN(FileHashCalculatorTest)
#include "FileHashCalculatorTest.moc"
