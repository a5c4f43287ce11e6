#include "FaultSignalTranslator.h"

#include "ExecutionMonitorImpl.h"
#include "StructuredException.h"
#include "TranslatorState.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <execinfo.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {

struct sigaction s_previousActions[NSIG];
std::atomic<long> s_crashingThread{0};

// The crash text in its plainest form, built without allocating before the
// real one is attempted; the watchdog writes it to stderr if the real one
// never arrives.
constexpr std::size_t kLastResortCapacity = 16 * 1024;
char s_lastResortText[kLastResortCapacity];
std::size_t s_lastResortSize = 0;

void appendText(const char *text)
{
    while (*text && s_lastResortSize < kLastResortCapacity)
        s_lastResortText[s_lastResortSize++] = *text++;
}

void appendAddress(quintptr address)
{
    char digits[2 + 16 + 3];
    const int width = quint64(address) < (quint64(1) << 32) ? 8 : 16;
    std::size_t length = 0;
    digits[length++] = '0';
    digits[length++] = 'x';
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
        digits[length++] = "0123456789abcdef"[(quint64(address) >> shift) & 0xF];
    digits[length++] = '(';
    digits[length++] = ')';
    digits[length] = '\0';
    appendText(digits);
}

void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= std::size_t(written);
    }
}

quintptr stackPointer(const void *context)
{
#if defined(__x86_64__)
    return context ? quintptr(static_cast<const ucontext_t *>(context)->uc_mcontext.gregs[REG_RSP]) : 0;
#elif defined(__aarch64__)
    return context ? quintptr(static_cast<const ucontext_t *>(context)->uc_mcontext.sp) : 0;
#else
    Q_UNUSED(context);
    return 0;
#endif
}

} // namespace

void FaultSignalTranslator::installOnce()
{
    static std::once_flag once;
    std::call_once(once, &FaultSignalTranslator::install);
}

void FaultSignalTranslator::install()
{
    // The first walk loads the unwinder; do that now, not inside a handler.
    void *frames[4];
    backtrace(frames, 4);

    for (int signalNumber : kSignals) {
        struct sigaction action{};
        action.sa_sigaction = &FaultSignalTranslator::handleSignal;
        sigemptyset(&action.sa_mask);
        // SA_NODEFER lets a fault inside the crash path reach the handler
        // again, which then ends the process instead of the kernel killing it.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigaction(signalNumber, &action, &s_previousActions[signalNumber]);
    }
}

void FaultSignalTranslator::handleSignal(int signalNumber, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    TranslatorState *state = TranslatorState::current();
    // si_code > 0: raised by the processor or kernel, not sent by kill().
    const bool isFault = info && info->si_code > 0;
    if (!state || !state->m_currentMonitor || !isFault) {
        passOn(signalNumber, info, context);
        errno = savedErrno;
        return;
    }

    const long thread = syscall(SYS_gettid);
    long expected = 0;
    if (!s_crashingThread.compare_exchange_strong(expected, thread)) {
        if (expected == thread)
            ExecutionMonitorImpl::terminateProcess(); // a fault while reporting one
        for (;;)
            pause(); // another thread is reporting; it ends the process
    }

    struct sigaction watchdog{};
    watchdog.sa_handler = &FaultSignalTranslator::onWatchdog;
    sigemptyset(&watchdog.sa_mask);
    watchdog.sa_flags = SA_ONSTACK;
    sigaction(SIGALRM, &watchdog, nullptr);
    alarm(kWatchdogSeconds);

    state->m_signalInfo = info;
    const bool overflow = state->isStackOverflow(quintptr(info->si_addr), stackPointer(context));
    const quint32 code = structuredExceptionCodeForSignal(signalNumber, info->si_code, overflow);
    const char *description = describeStructuredException(code);

    buildLastResortText(description, state->threadName());
    ExecutionMonitorImpl::onUnhandledException(QString::fromLatin1(description), context);
}

void FaultSignalTranslator::buildLastResortText(const char *description, const char *threadName)
{
    s_lastResortSize = 0;
    appendText("Unable to continue because of a hardware or system error:\n\n\"");
    appendText(description);
    appendText("\"\n\nThread: ");
    appendText(threadName);
    appendText("\n\nCall stack:\n");
    void *frames[ExecutionMonitorImpl::kMaxCallStackFrames];
    const int count = backtrace(frames, ExecutionMonitorImpl::kMaxCallStackFrames);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            appendText("\n");
        appendAddress(quintptr(frames[i]));
    }
    appendText("\n\nSorry, but this error is unrecoverable, application will be closed.\n");
}

void FaultSignalTranslator::onWatchdog(int)
{
    writeAll(STDERR_FILENO, s_lastResortText, s_lastResortSize);
    ExecutionMonitorImpl::terminateProcess();
}

void FaultSignalTranslator::passOn(int signalNumber, siginfo_t *info, void *context)
{
    const struct sigaction &previous = s_previousActions[signalNumber];
    const bool isFault = info && info->si_code > 0;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) {
            previous.sa_sigaction(signalNumber, info, context);
            return;
        }
    } else if (previous.sa_handler == SIG_IGN) {
        // Ignoring a fault would re-run the faulting instruction for ever.
        if (!isFault)
            return;
    } else if (previous.sa_handler != SIG_DFL) {
        previous.sa_handler(signalNumber);
        return;
    }

    // Default action: a fault re-faults on return and ends the process as the
    // kernel would have; a sent signal is raised again.
    struct sigaction defaultAction{};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    if (!isFault)
        raise(signalNumber);
}

} // namespace execution_monitor_impl
