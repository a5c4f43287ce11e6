/*
 * Joins the frames that the subclass's walk returns into one text.
 */
#include "StackWalkerImpl.h"

namespace execution_monitor_impl {

StackWalkerImpl::~StackWalkerImpl() = default;

QString StackWalkerImpl::callStackText(int skip, int maximum)
{
    QString text;
    const QList<StackFrame> frames = walk(skip, maximum);
    for (const StackFrame &frame : frames)
        text += frame.toText() + QLatin1Char('\n');
    // Drops the last line end; with no frames the text stays empty.
    text.chop(1);
    return text;
}

} // namespace execution_monitor_impl
