/*
 * Tests the crash guard by letting real processes crash. The executable has two roles: started
 * normally it runs the tests, and started with CORVAN_CRASH_CHILD set it plays one crash scenario
 * and is expected to die from it. The parent passes the scenario and a file path through the
 * environment, the child's crash handler writes the crash text to that path, and the parent then
 * checks exit status, text and standard error. Fault mapping, frame formatting, stack walking and
 * logging are tested inside the parent without a crash.
 */
#include "ApplicationLogger.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"
#include "ExecutionMonitorImpl.h"
#include "StackFrame.h"
#include "StackWalkerImplLinux.h"
#include "StructuredException.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pthread.h>
#include <QThread>

#include <limits>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

using execution_monitor_impl::ExecutionMonitorImpl;
using execution_monitor_impl::StackFrame;

namespace {

// ---- Crashes the child process runs ----------------------------------------

volatile int g_zero = 0;
// Being volatile, the limit hides from the compiler that the recursion below has no reachable end.
// The stack is gone long before the depth gets here.
volatile int g_recursionLimit = std::numeric_limits<int>::max();

// The sanitizer would report the division itself; the guard must see the
// processor's fault.
__attribute__((noinline, no_sanitize("undefined"))) int divideByZero()
{
    // The divisor is read from a volatile, so the compiler can neither fold the division nor drop
    // it as undefined. On x86 the processor then raises SIGFPE with FPE_INTDIV.
    return 100 / g_zero;
}

// Uses at least 512 bytes of stack per call, so a stack of 1 MiB is exhausted after at most 2048
// calls. It must not be inlined, because the test looks for its name in the first frame.
__attribute__((noinline)) int recurseWithoutEnd(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth == g_recursionLimit)
        return 0;
    // Reading frame[0] after the call keeps the frame alive and prevents a tail call, which would
    // turn the recursion into a loop that uses no stack.
    return recurseWithoutEnd(depth + 1) + frame[0];
}

__attribute__((noinline)) void executeInvalidInstruction()
{
    // On x86 this becomes the ud2 instruction, which the kernel reports as SIGILL.
    __builtin_trap();
}

__attribute__((noinline)) void hitBreakpoint()
{
#if defined(__x86_64__) || defined(__i386__)
    // int3 is a trap, so the saved instruction pointer already stands behind the instruction when
    // the signal arrives.
    asm volatile("int3");
#else
    // This builtin belongs to Clang; the x86 branch above does without it.
    __builtin_debugtrap();
#endif
}

// Runs any callable as a thread body. The object name is set before the thread starts, since the
// crash text is expected to quote it.
class NamedThread : public QThread
{
public:
    NamedThread(const QString &name, std::function<void()> body)
        : m_body(std::move(body))
    {
        setObjectName(name);
    }

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

// Starts the thread and returns without waiting for it. The thread object is not deleted here,
// because the scenarios that use it end with the whole process. A stackSize of 0 keeps Qt's
// default.
void runInThread(const QString &name, uint stackSize, std::function<void()> body)
{
    auto *thread = new NamedThread(name, std::move(body));
    if (stackSize)
        thread->setStackSize(stackSize);
    thread->start();
}

// The crash handler for most scenarios. The mere existence of the file tells the parent that the
// handler ran, so scenarios in which it must not run are checked by the file's absence.
void writeCrashText(const QString &text)
{
    QFile file(qEnvironmentVariable("CORVAN_CRASH_TEXT"));
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

// Runs one crash scenario and never returns normally when the guard works.
int runCrashChild(int argc, char **argv)
{
    // The crashes are intended, so a limit of zero keeps them from leaving core files behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication app(argc, argv);
    const QByteArray mode = qgetenv("CORVAN_CRASH_CHILD");
    // This is the default for the modes below; the faulting, throwing, report and no-handler modes
    // replace it before they crash.
    ExecutionMonitor::setCrashHandler(&writeCrashText);

    if (mode == "bad-read") {
        ExecutionMonitor::execute(&ExecutionMonitor::simulateCrashInCurrentThread);
    } else if (mode == "divide-by-zero") {
        ExecutionMonitor::execute([] { qDebug() << divideByZero(); });
    } else if (mode == "invalid-instruction") {
        ExecutionMonitor::execute(&executeInvalidInstruction);
    } else if (mode == "breakpoint") {
        ExecutionMonitor::execute(&hitBreakpoint);
    } else if (mode == "worker-thread") {
        ExecutionMonitor::simulateCrashInWorkerThread();
    } else if (mode == "stack-overflow") {
        // The explicit 1 MiB makes the overflow come quickly and independently of the stack limit
        // the main thread was started with.
        runInThread(QStringLiteral("DeepThread"), 1024 * 1024,
                    [] { ExecutionMonitor::execute([] { qDebug() << recurseWithoutEnd(0); }); });
    } else if (mode == "unguarded-thread") {
        // The guard is installed in the main thread only.
        ExecutionMonitor::execute([] {});
        runInThread(QStringLiteral("Unguarded"), 0, &ExecutionMonitor::simulateCrashInCurrentThread);
    } else if (mode == "faulting-handler") {
        // The handler crashes in the same way as the guarded code, so a second fault arrives while
        // the first is still being reported. The process must still end with the fatal exit
        // status.
        ExecutionMonitor::setCrashHandler([](const QString &) { ExecutionMonitor::simulateCrashInCurrentThread(); });
        ExecutionMonitor::execute(&ExecutionMonitor::simulateCrashInCurrentThread);
    } else if (mode == "throwing-handler") {
        // An exception leaving the handler must not change how the process ends either.
        ExecutionMonitor::setCrashHandler([](const QString &) { throw std::runtime_error("handler failed"); });
        ExecutionMonitor::execute([] { qDebug() << divideByZero(); });
    } else if (mode == "report") {
        // As main sets it up: the logger first, then the crash reporter.
        QCoreApplication::setApplicationName(QStringLiteral("CrashChild"));
        // Name and version return in the report that crashReportFiles matches, and the name is
        // also the directory under the data home in which the parent looks.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        ApplicationLogger::instance();
        ExecutionMonitor::setCrashHandler(&CoreCrashReporter::onCrashReport);
        ExecutionMonitor::execute([] { qDebug() << divideByZero(); });
    } else if (mode == "no-handler") {
        // An empty function removes the handler set above, so the text has to appear on standard
        // error.
        ExecutionMonitor::setCrashHandler({});
        ExecutionMonitor::execute(&ExecutionMonitor::simulateCrashInCurrentThread);
    } else {
        // A mode no branch knows ends the child at once with status 2, instead of leaving the
        // parent to wait for its timeout.
        return 2;
    }
    // Modes that crash in another thread get here while that thread is still running. The event
    // loop keeps the process alive until the fault ends it; returning would race with the crash.
    return app.exec();
}

// What the parent learns about one child. The initial values are what a test sees after a timeout,
// and crashTextWritten separates a missing file from an empty one.
struct ChildResult
{
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QString crashText;
    QString standardError;
    bool crashTextWritten = false;
};

// Starts this same executable as a crash child, waits for its end and collects the results. The
// crash text is read before the function returns, since the temporary directory is deleted with
// dir. An empty dataHome leaves the inherited data location in place.
ChildResult runChild(const QString &mode, const QString &dataHome = QString())
{
    QTemporaryDir dir;
    const QString textPath = dir.filePath(QStringLiteral("crash-text"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVAN_CRASH_CHILD"), mode);
    environment.insert(QStringLiteral("CORVAN_CRASH_TEXT"), textPath);
    // The sanitizer runtime must leave the fault signals to the guard.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=0"));
    // Where the child's application data directory lies.
    if (!dataHome.isEmpty())
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(environment);
    // No arguments are passed; the environment alone makes the new process take the child role in
    // main.
    process.start(QCoreApplication::applicationFilePath(), {});
    ChildResult result;
    // The limit is 300000 ms, or five minutes. A child that hangs is killed and waited for, so
    // that no process is left running when the QProcess is destroyed, and the result keeps its
    // initial values.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitStatus = process.exitStatus();
    result.exitCode = process.exitCode();
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    QFile file(textPath);
    if (file.open(QIODevice::ReadOnly)) {
        result.crashTextWritten = true;
        result.crashText = QString::fromUtf8(file.readAll());
    }
    return result;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name without the ending then runs once for each row.
class ExecutionMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a function to guard, the expected return value and the message expected in
    // the log. An empty message means that none is awaited.
    void execute_data()
    {
        QTest::addColumn<std::function<void()>>("function");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("returns") << std::function<void()>([] {}) << 0 << QString();
        QTest::newRow("std::exception")
            << std::function<void()>([] { throw std::runtime_error("disk full"); }) << 1
            << "std::exception:  disk full";
        // Calling an empty std::function throws std::bad_function_call, which derives from
        // std::exception and so takes the same way as the row above.
        QTest::newRow("empty function") << std::function<void()>() << 1 << "std::exception:  bad_function_call";
        // An int is not a std::exception, so there is no text to quote and the general message is
        // expected.
        QTest::newRow("int thrown") << std::function<void()>([] { throw 42; }) << 1 << "Unexpected exception";
    }

    void execute()
    {
        QFETCH(std::function<void()>, function);
        QFETCH(int, result);
        QFETCH(QString, message);
        // This also demands the message: Qt Test fails the test if an announced message never
        // arrives. It has to be registered before execute runs.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        QCOMPARE(ExecutionMonitor::execute(function), result);
    }

    // Guarded threads that end must hand their signal stack back cleanly, and
    // the guard must work again in the threads that follow.
    void guardedThreadsComeAndGo()
    {
        // Each round uses a new thread, and calls the guard twice in it: once with a function that
        // returns and once with one that throws, so the second call meets a thread that has been
        // guarded before.
        for (int i = 0; i < 8; ++i) {
            // The start value differs from the expected 1, so a thread that never stored a result
            // is noticed.
            int result = -1;
            // Registered before the thread starts, which may log at once.
            QTest::ignoreMessage(QtCriticalMsg, "std::exception:  again");
            std::thread thread([&result] {
                ExecutionMonitor::execute([] {});
                result = ExecutionMonitor::execute([] { throw std::runtime_error("again"); });
            });
            // After the join the write to result is visible here and the thread's own cleanup has
            // run.
            thread.join();
            QCOMPARE(result, 1);
        }
    }

    // pthread_exit unwinds with a forced-unwind exception that must pass
    // through the guard; swallowed, it would abort the whole process.
    void threadExitPassesThrough()
    {
        // This stays false only if pthread_exit leaves the whole lambda; a guard that returned
        // normally would set it.
        bool returned = false;
        std::thread thread([&returned] {
            ExecutionMonitor::execute([] { pthread_exit(nullptr); });
            returned = true;
        });
        thread.join();
        QVERIFY(!returned);
    }

    // Each row names the child's mode, the fault code whose sentence is expected, the thread name
    // in the text and the function that must stand in the first frame.
    void crashInChildProcess_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("thread");
        QTest::addColumn<QString>("faultingFunction");
        using namespace execution_monitor_impl;
        QTest::newRow("bad read") << "bad-read" << quint32(AccessViolation) << "Main Thread"
                                  << "readInvalidAddress";
        QTest::newRow("divide by zero") << "divide-by-zero" << quint32(IntegerDivideByZero) << "Main Thread"
                                        << "divideByZero";
        QTest::newRow("invalid instruction") << "invalid-instruction" << quint32(IllegalInstruction)
                                             << "Main Thread" << "executeInvalidInstruction";
        QTest::newRow("breakpoint") << "breakpoint" << quint32(Breakpoint) << "Main Thread" << "hitBreakpoint";
        QTest::newRow("worker thread") << "worker-thread" << quint32(AccessViolation)
                                       << "ExecutionMonitorCrashSimulatorWorkerThread" << "readInvalidAddress";
        // The thread name here is the one runCrashChild gives to its thread, and the two must be
        // changed together.
        QTest::newRow("stack overflow") << "stack-overflow" << quint32(StackOverflow) << "DeepThread"
                                        << "recurseWithoutEnd";
    }

    // Checks the complete crash text of one child by cutting it into a fixed head, the call stack
    // and a fixed tail.
    void crashInChildProcess()
    {
        QFETCH(QString, mode);
        QFETCH(quint32, code);
        QFETCH(QString, thread);
        QFETCH(QString, faultingFunction);

        const ChildResult child = runChild(mode);
        // NormalExit means that the guard ended the process itself with its own status; a process
        // killed by the signal would be reported as CrashExit.
        QCOMPARE(child.exitStatus, QProcess::NormalExit);
        QCOMPARE(child.exitCode, ExecutionMonitorImpl::kFatalAppExitStatus);
        QVERIFY2(child.crashTextWritten, qPrintable(child.standardError));

        // The sentence comes from the same function the guard's text is compared with, so this
        // proves the right code was chosen. The wording itself is checked in faultDescription.
        const QString head = QLatin1String("Unable to continue because of a hardware or system error:\n\n\"")
            + QLatin1String(execution_monitor_impl::describeStructuredException(code))
            + QLatin1String("\"\n\nThread: ") + thread + QLatin1String("\n\nCall stack:\n");
        const QString tail = QStringLiteral("\n\nSorry, but this error is unrecoverable, application will be closed.");
        QVERIFY2(child.crashText.startsWith(head), qPrintable(child.crashText));
        QVERIFY2(child.crashText.endsWith(tail), qPrintable(child.crashText));

        // The walk starts at the faulting instruction, in this executable.
        const QStringList frames = child.crashText.mid(head.size(), child.crashText.size() - head.size() - tail.size())
                                       .split(QLatin1Char('\n'));
        // The faulting function and at least one caller must be there, and the configured maximum
        // bounds the list from above.
        QVERIFY(frames.size() >= 2);
        QVERIFY(frames.size() <= ExecutionMonitorImpl::kMaxCallStackFrames);
        // The resolver names the main program by its canonical path, so the expected path must be
        // canonical too, or a start through a symbolic link would fail the comparison.
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        QVERIFY2(frames.first().startsWith(executable + QLatin1String(" - ")), qPrintable(frames.first()));
        QVERIFY2(frames.first().contains(faultingFunction), qPrintable(frames.first()));
        // In an overflow the recursion itself fills the limited list of frames, so the guard's
        // entry point cannot be expected in it.
        if (mode != QLatin1String("stack-overflow")) {
            QVERIFY2(child.crashText.contains(QLatin1String("ExecutionMonitor::execute(")), qPrintable(child.crashText));
        }
    }

    // These rows cover crashes in which the ordinary handler must not write its file, either
    // because the thread is unguarded or because another handler, or none, is set.
    void crashPathFailures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QProcess::ExitStatus>("exitStatus");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardErrorPart");
        // A fault in an unguarded thread takes its normal course.
        QTest::newRow("unguarded thread") << "unguarded-thread" << QProcess::CrashExit << int(SIGSEGV) << QString();
        QTest::newRow("handler faults") << "faulting-handler" << QProcess::NormalExit
                                        << ExecutionMonitorImpl::kFatalAppExitStatus << QString();
        QTest::newRow("handler throws") << "throwing-handler" << QProcess::NormalExit
                                        << ExecutionMonitorImpl::kFatalAppExitStatus << QString();
        // Without a handler the text is logged, escaped as a quoted string.
        QTest::newRow("no handler") << "no-handler" << QProcess::NormalExit << ExecutionMonitorImpl::kFatalAppExitStatus
                                    << "\"Unable to continue because of a hardware or system error:\\n\\n\\\"The thread "
                                       "tried to read from or write to a virtual address";
    }

    // An unguarded fault ends as CrashExit, for which QProcess on Unix gives the signal number as
    // exit code. The other rows must reach the guard's own exit status.
    void crashPathFailures()
    {
        QFETCH(QString, mode);
        QFETCH(QProcess::ExitStatus, exitStatus);
        QFETCH(int, exitCode);
        QFETCH(QString, standardErrorPart);
        const ChildResult child = runChild(mode);
        QCOMPARE(child.exitStatus, exitStatus);
        QCOMPARE(child.exitCode, exitCode);
        QVERIFY(!child.crashTextWritten);
        // A string always contains the empty string, so rows without an expected part pass here.
        QVERIFY2(child.standardError.contains(standardErrorPart), qPrintable(child.standardError));
    }

    // The whole way of a crash in a server: guard, crash reporter, logger,
    // report file. Two crashes in quick succession leave two reports.
    void crashReportFiles()
    {
        // Both children share this directory, so the second one finds the first one's report
        // already there. It also keeps the reports out of the user's real data directory.
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        for (int i = 0; i < 2; ++i) {
            const ChildResult child = runChild(QStringLiteral("report"), dataHome.path());
            QCOMPARE(child.exitStatus, QProcess::NormalExit);
            QCOMPARE(child.exitCode, ExecutionMonitorImpl::kFatalAppExitStatus);
            // The logger prints the crash text as well.
            QVERIFY2(child.standardError.contains(QLatin1String("CoreCrashReporter::onCrashReport:")),
                     qPrintable(child.standardError));
            QVERIFY2(child.standardError.contains(
                         QLatin1String(" - Unable to continue because of a hardware or system error:\n\n\"")),
                     qPrintable(child.standardError));
        }

        const QDir reports(dataHome.filePath(QStringLiteral("CrashChild/crash_reports")));
        const QFileInfoList files = reports.entryInfoList(QDir::Files, QDir::Name);
        // Exactly two files prove that the second crash did not overwrite the first report.
        QCOMPARE(files.size(), 2);
        // The time in the name is exact to the second. Two crashes within one second would get the
        // same name, so the pattern also accepts the ending -2.
        static const QRegularExpression name(QStringLiteral("^crash-\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\d(-2)?\\.log$"));
        // The header lines end in a carriage return and newline, while the crash text keeps its
        // plain newlines. That is why [^\r]* can span several lines of the call stack without ever
        // reaching into header-style lines.
        static const QRegularExpression form(QStringLiteral(
            "^Please, send this crash report to application manufacturer\\.\r\n\r\n"
            "Timestamp: \\w{3} \\w{3} +\\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n"
            "Application: CrashChild\r\n"
            "Version: 1\\.2\\.3\r\n"
            "Platform: [^\r\n]+\r\n\r\n"
            "Unable to continue because of a hardware or system error:\n\n"
            "\"The thread tried to divide an integer value by an integer divisor of zero\\.\"\n\n"
            "Thread: Main Thread\n\n"
            "Call stack:\n[^\r]*divideByZero[^\r]*"
            "\n\nSorry, but this error is unrecoverable, application will be closed\\.$"));
        for (const QFileInfo &file : files) {
            QVERIFY2(name.match(file.fileName()).hasMatch(), qPrintable(file.fileName()));
            QFile report(file.absoluteFilePath());
            // The file is opened without the Text flag, which would turn the carriage return and
            // newline pairs into plain newlines and break the match.
            QVERIFY(report.open(QIODevice::ReadOnly));
            const QString content = QString::fromUtf8(report.readAll());
            QVERIFY2(form.match(content).hasMatch(), qPrintable(content));
        }
    }

    // The signal codes are cast to int because the system headers may declare them as enumerators,
    // while the column holds int and Qt Test checks the type of the data.
    void faultDescription_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("signalCode");
        QTest::addColumn<bool>("stackOverflow");
        QTest::addColumn<QString>("description");
        const QString accessViolation =
            "The thread tried to read from or write to a virtual address that it does not have appropriate access to.";
        QTest::newRow("unmapped page") << SIGSEGV << int(SEGV_MAPERR) << false << accessViolation;
        QTest::newRow("protected page") << SIGSEGV << int(SEGV_ACCERR) << false << accessViolation;
        QTest::newRow("general protection") << SIGSEGV << int(SI_KERNEL) << false << accessViolation;
        // Number and code equal those of the unmapped page row; only the flag turns the result
        // into a stack overflow.
        QTest::newRow("stack guard") << SIGSEGV << int(SEGV_MAPERR) << true << "The thread used up its stack.";
        QTest::newRow("misaligned") << SIGBUS << int(BUS_ADRALN) << false
                                    << "The thread tried to read or write data that is misaligned on hardware that "
                                       "does not provide alignment.";
        QTest::newRow("page not loadable") << SIGBUS << int(BUS_ADRERR) << false
                                           << "The thread tried to access a page that was not present and the system "
                                              "could not load the page.";
        QTest::newRow("integer division") << SIGFPE << int(FPE_INTDIV) << false
                                          << "The thread tried to divide an integer value by an integer divisor of zero.";
        QTest::newRow("integer overflow") << SIGFPE << int(FPE_INTOVF) << false << "Integer operation overflow.";
        QTest::newRow("float division") << SIGFPE << int(FPE_FLTDIV) << false
                                        << "The thread tried to divide a floating-point value by a floating-point "
                                           "divisor of zero.";
        QTest::newRow("float invalid") << SIGFPE << int(FPE_FLTINV) << false << "Invalid floating-point operation.";
        QTest::newRow("float inexact") << SIGFPE << int(FPE_FLTRES) << false
                                       << "The result of a floating-point operation cannot be represented exactly as a "
                                          "decimal fraction.";
        QTest::newRow("float overflow") << SIGFPE << int(FPE_FLTOVF) << false << "Floating-point operation overflow.";
        QTest::newRow("float underflow") << SIGFPE << int(FPE_FLTUND) << false << "Floating-point operation underflow.";
        QTest::newRow("subscript") << SIGFPE << int(FPE_FLTSUB) << false
                                   << "The thread tried to access an array element that is out of bounds.";
        QTest::newRow("invalid opcode") << SIGILL << int(ILL_ILLOPC) << false
                                        << "The thread tried to execute an invalid instruction.";
        QTest::newRow("privileged opcode") << SIGILL << int(ILL_PRVOPC) << false
                                           << "The thread tried to execute an instruction whose operation is not "
                                              "allowed in the current machine mode.";
        QTest::newRow("breakpoint") << SIGTRAP << int(TRAP_BRKPT) << false << "A breakpoint was encountered.";
        QTest::newRow("single step") << SIGTRAP << int(TRAP_TRACE) << false
                                     << "A trace trap or other single-instruction mechanism signaled that one "
                                        "instruction has been executed.";
        // A code of 0 matches no FPE constant, so the mapping takes its default branch.
        QTest::newRow("unknown float code") << SIGFPE << 0 << false << "Unknown exception.";
    }

    // Runs both steps in a row: SIGFPE with FPE_INTDIV gives 0xC0000094, and that code gives the
    // sentence about dividing an integer by zero.
    void faultDescription()
    {
        QFETCH(int, signalNumber);
        QFETCH(int, signalCode);
        QFETCH(bool, stackOverflow);
        QFETCH(QString, description);
        const quint32 code =
            execution_monitor_impl::structuredExceptionCodeForSignal(signalNumber, signalCode, stackOverflow);
        QCOMPARE(QString::fromLatin1(execution_monitor_impl::describeStructuredException(code)), description);
    }

    // Covers the parts of a frame line that may be missing. A line number appears only together
    // with a source file, and the separator only together with a module.
    void frameText_data()
    {
        QTest::addColumn<quint64>("address");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("sourceFile");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("everything") << quint64(0x401000) << "Foo::bar()" << "/opt/corvan/server" << "Foo.cpp" << 42
                                    << "/opt/corvan/server - Foo::bar(), line: 42";
        QTest::newRow("no source file") << quint64(0x401000) << "Foo::bar()" << "/opt/corvan/server" << "" << 42
                                        << "/opt/corvan/server - Foo::bar()";
        QTest::newRow("symbol only") << quint64(0x401000) << "main" << "" << "" << 0 << "main";
        // Unnamed addresses are padded to 8 hexadecimal digits below 4 GiB and to 16 from there
        // on. 0xabcd becomes 0x0000abcd, and 0x100000000, the first address that needs more than
        // 32 bits, becomes 0x0000000100000000.
        QTest::newRow("unnamed below 4 GiB") << quint64(0xabcd) << "" << "" << "" << 0 << "0x0000abcd()";
        QTest::newRow("unnamed above 4 GiB") << quint64(0x7f0012345678) << "" << "/usr/lib/libfoo.so" << "" << 0
                                             << "/usr/lib/libfoo.so - 0x00007f0012345678()";
        QTest::newRow("unnamed at 4 GiB") << quint64(0x100000000) << "" << "" << "" << 0 << "0x0000000100000000()";
    }

    // The frame is filled by hand, so the formatting is tested without walking a stack or
    // resolving symbols.
    void frameText()
    {
        QFETCH(quint64, address);
        QFETCH(QString, symbol);
        QFETCH(QString, module);
        QFETCH(QString, sourceFile);
        QFETCH(int, line);
        QFETCH(QString, text);
        StackFrame frame;
        frame.m_address = address;
        frame.m_symbolName = symbol;
        frame.m_moduleFile = module;
        frame.m_sourceFile = sourceFile;
        frame.m_sourceLine = line;
        QCOMPARE(frame.toText(), text);
    }

    // The maximum includes the skipped frames: skipping 1 of 3 leaves 2 lines, and skipping 5 of 5
    // leaves none.
    void callStackWithoutContext_data()
    {
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("firstFrame");
        QTest::addColumn<int>("lines");
        QTest::newRow("from the caller") << 0 << 2 << "StackWalkerImpl::callStackText(int, int)" << 2;
        QTest::newRow("one skipped") << 1 << 3 << "walkFromHere" << 2;
        QTest::newRow("all skipped") << 5 << 5 << "" << 0;
    }

    void callStackWithoutContext()
    {
        QFETCH(int, skip);
        QFETCH(int, maximum);
        QFETCH(QString, firstFrame);
        QFETCH(int, lines);
        const QString text = walkFromHere(skip, maximum);
        // Splitting an empty string gives a list with one empty entry, so an empty text must be
        // turned into an empty list explicitly.
        const QStringList frames = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        QCOMPARE(frames.size(), lines);
        if (lines > 0)
            QVERIFY2(frames.first().contains(firstFrame), qPrintable(text));
        // Newlines stand between the frames only; the crash text adds its own after the last one.
        QVERIFY(!text.endsWith(QLatin1Char('\n')));
    }

    // The second row switches off critical messages of the crash category, in which case nothing
    // may be logged.
    void crashReporterLogsUnchanged_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("logged");
        QTest::newRow("enabled") << "" << true;
        QTest::newRow("crash critical disabled") << "crash.critical=false" << false;
    }

    void crashReporterLogsUnchanged()
    {
        QFETCH(QString, rules);
        QFETCH(bool, logged);
        QLoggingCategory::setFilterRules(rules);
        // The list is static and shared by the rows, so it still holds what the row before
        // captured.
        s_captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(&capture);
        // Newlines, quotes and a tab are the characters QDebug would escape when it prints a
        // quoted string, so they show whether the text passes through untouched.
        const QString text = QStringLiteral("Unable to continue:\n\n\"quoted\"\tend");
        CoreCrashReporter::onCrashReport(text);
        // Handler and filter rules are restored before the first check, because a failing QVERIFY
        // or QCOMPARE returns at once and would leave both in place for later tests.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        if (!logged) {
            QVERIFY(s_captured.isEmpty());
            return;
        }
        QCOMPARE(s_captured.size(), 1);
        QCOMPARE(s_captured.first().type, QtCriticalMsg);
        QCOMPARE(s_captured.first().category, QByteArray("crash"));
        QCOMPARE(s_captured.first().text, text);
    }

private:
    // Kept out of line so that it has a frame of its own, which the row skipping one frame expects
    // to come first.
    __attribute__((noinline)) static QString walkFromHere(int skip, int maximum)
    {
        execution_monitor_impl::StackWalkerImplLinux walker;
        return walker.callStackText(skip, maximum);
    }

    // One logged message. The category is copied into a QByteArray, so it does not depend on the
    // context the handler was called with.
    struct Captured
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    // A Qt message handler is a plain function pointer without user data, so what it captures must
    // be kept in a static.
    static inline QList<Captured> s_captured;

    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_captured.append({type, QByteArray(context.category), text});
    }
};

// The role is chosen before any application object exists, since a process can have only one
// QCoreApplication and the child creates its own.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("CORVAN_CRASH_CHILD"))
        return runCrashChild(argc, argv);
    QCoreApplication app(argc, argv);
    ExecutionMonitorTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "ExecutionMonitorTest.moc"
