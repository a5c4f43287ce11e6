#pragma once

#include "StackFrame.h"

#include <QList>

namespace execution_monitor_impl {

// Walks one thread's call stack; the platform subclass knows how.
class StackWalkerImpl
{
public:
    virtual ~StackWalkerImpl();
    virtual QList<StackFrame> walk(int skip, int maximum) = 0;

    // The frames' texts, one per line, without a final line end.
    QString callStackText(int skip, int maximum);
};

} // namespace execution_monitor_impl
