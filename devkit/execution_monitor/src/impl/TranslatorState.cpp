/*
 * Keeps one record per guarded thread, found through a thread-local pointer that the signal
 * handler can read directly. Building the record measures the thread's normal stack and installs
 * an alternate signal stack; deleting it undoes the latter. The release has to run in the owning
 * thread, because both the pointer and the sigaltstack setting belong to a single thread.
 */
#include "TranslatorState.h"

#include "FaultSignalTranslator.h"

#include <algorithm>
#include <cstring>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {
// A plain pointer, so the signal handler can read it without running any
// thread-local initialisation.
__attribute__((tls_model("initial-exec"))) thread_local TranslatorState *t_state = nullptr;

// A fault this far below the stack's low end still counts as running off it:
// a large frame can jump over the guard page.
constexpr quintptr kStackOverflowSlack = 64 * 1024;
} // namespace

TranslatorState &TranslatorState::forCurrentThread()
{
    if (!t_state) {
        FaultSignalTranslator::installOnce();
        t_state = new TranslatorState;
    }
    return *t_state;
}

TranslatorState *TranslatorState::current()
{
    return t_state;
}

void TranslatorState::releaseForCurrentThread()
{
    delete t_state;
    // With the pointer cleared, a later forCurrentThread in this thread builds a fresh record.
    t_state = nullptr;
}

TranslatorState::TranslatorState()
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize > 0)
        m_pageSize = quintptr(pageSize);

    pthread_attr_t attributes;
    // If the bounds cannot be read, m_stackLow stays 0 and isStackOverflow answers false for every
    // address.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void *stackAddress = nullptr;
        size_t stackSize = 0;
        size_t guardSize = 0;
        if (pthread_attr_getstack(&attributes, &stackAddress, &stackSize) == 0)
            m_stackLow = quintptr(stackAddress);
        if (pthread_attr_getguardsize(&attributes, &guardSize) == 0)
            m_stackGuard = guardSize;
        pthread_attr_destroy(&attributes);
    }

    // One guard page below the alternate stack turns an overflow of the
    // handler itself into a second fault instead of silent corruption.
    m_alternateStackMappingSize = kAlternateStackSize + m_pageSize;
    void *mapping = mmap(nullptr, m_alternateStackMappingSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    // Without the mapping the thread keeps whatever alternate stack it had, and the destructor has
    // nothing to undo.
    if (mapping == MAP_FAILED)
        return;
    m_alternateStackMapping = mapping;
    mprotect(mapping, m_pageSize, PROT_NONE);

    stack_t stack{};
    stack.ss_sp = static_cast<char *>(mapping) + m_pageSize;
    stack.ss_size = kAlternateStackSize;
    stack.ss_flags = 0;
    m_ownsAlternateStack = sigaltstack(&stack, &m_previousAlternateStack) == 0;
}

TranslatorState::~TranslatorState()
{
    if (m_ownsAlternateStack) {
        stack_t active{};
        // The old stack is put back only while this record's stack is still the active one; a
        // stack installed by other code since then is left alone. This has to come before munmap,
        // or the kernel would go on delivering signals onto unmapped memory.
        if (sigaltstack(nullptr, &active) == 0 && active.ss_sp == static_cast<char *>(m_alternateStackMapping) + m_pageSize) {
            stack_t previous = m_previousAlternateStack;
            if (previous.ss_flags & SS_DISABLE) {
                previous = stack_t{};
                previous.ss_flags = SS_DISABLE;
            } else {
                previous.ss_flags = 0;
            }
            sigaltstack(&previous, nullptr);
        }
    }
    if (m_alternateStackMapping)
        munmap(m_alternateStackMapping, m_alternateStackMappingSize);
}

bool TranslatorState::isStackOverflow(quintptr faultAddress, quintptr stackPointer) const
{
    if (m_stackLow == 0)
        return false;
    const quintptr slack = std::max(kStackOverflowSlack, m_stackGuard);
    // With a low end of 0x100000, 4 KiB pages and a slack of 64 KiB the range is 0xF0000 to
    // 0x100FFF. The slack is added to the address instead of being subtracted from the low end,
    // which could wrap below zero.
    const auto nearLowEnd = [&](quintptr address) {
        return address < m_stackLow + m_pageSize && address + slack >= m_stackLow;
    };
    return nearLowEnd(faultAddress) || nearLowEnd(stackPointer);
}

void TranslatorState::setThreadName(const char *utf8, std::size_t size)
{
    // One byte is kept for the terminator, so a name of 300 bytes is cut to 255.
    size = std::min(size, kThreadNameCapacity - 1);
    std::memcpy(m_threadName, utf8, size);
    m_threadName[size] = '\0';
}

} // namespace execution_monitor_impl
