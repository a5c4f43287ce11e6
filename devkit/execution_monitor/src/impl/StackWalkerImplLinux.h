#pragma once

#include "StackWalkerImpl.h"

#include <ucontext.h>

namespace execution_monitor_impl {

// Walks the calling thread's stack with the unwinder of the C++ run time.
// Given the machine context of a fault (the signal handler runs on the
// faulting thread), the walk starts at the faulting instruction; without one
// it starts at the caller of walk.
class StackWalkerImplLinux : public StackWalkerImpl
{
public:
    explicit StackWalkerImplLinux(const void *machineContext = nullptr);

    QList<StackFrame> walk(int skip, int maximum) override;

private:
    alignas(16) ucontext_t m_context;
    bool m_hasContext = false;
};

} // namespace execution_monitor_impl
