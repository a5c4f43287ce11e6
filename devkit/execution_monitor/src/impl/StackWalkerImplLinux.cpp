#include "StackWalkerImplLinux.h"

#include "SymbolResolver.h"

#include <cstring>

#include <execinfo.h>

namespace execution_monitor_impl {

namespace {
// Room for the crash path's own frames above the faulting one.
constexpr int kRawFrameCapacity = 256;

quintptr instructionPointer(const ucontext_t &context)
{
#if defined(__x86_64__)
    return quintptr(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return quintptr(context.uc_mcontext.pc);
#else
    Q_UNUSED(context);
    return 0;
#endif
}
} // namespace

StackWalkerImplLinux::StackWalkerImplLinux(const void *machineContext)
{
    std::memset(&m_context, 0, sizeof m_context);
    if (machineContext) {
        std::memcpy(&m_context, machineContext, sizeof m_context);
        m_hasContext = true;
    }
}

__attribute__((noinline)) QList<StackFrame> StackWalkerImplLinux::walk(int skip, int maximum)
{
    void *raw[kRawFrameCapacity];
    const int count = backtrace(raw, kRawFrameCapacity);

    // The faulting instruction, or the return address into our caller; what
    // lies above it is the walk's own machinery.
    const quintptr first = m_hasContext ? instructionPointer(m_context) : quintptr(__builtin_return_address(0));
    int start = 0;
    bool exactStart = false;
    for (int i = 0; i < count; ++i) {
        if (quintptr(raw[i]) == first) {
            start = i;
            exactStart = m_hasContext;
            break;
        }
    }

    QList<StackFrame> frames;
    SymbolResolver resolver;
    for (int i = start, index = 0; i < count && index < maximum; ++i, ++index) {
        if (index < skip)
            continue;
        StackFrame frame;
        frame.m_address = quintptr(raw[i]);
        // A caller's address is the return address, which may already belong
        // to the next function; look up the call instruction instead.
        const quint64 lookup = (i == start && exactStart) ? frame.m_address : frame.m_address - 1;
        resolver.describe(lookup, &frame.m_moduleFile, &frame.m_symbolName);
        frames.append(frame);
    }
    return frames;
}

} // namespace execution_monitor_impl
