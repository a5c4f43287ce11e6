#pragma once

#include <QString>

namespace execution_monitor_impl {

// One frame of a walked call stack.
class StackFrame
{
public:
    quint64 m_address = 0;
    QString m_symbolName;
    QString m_moduleFile;
    QString m_sourceFile;
    qint32 m_sourceLine = 0;

    // "module - symbol, line: N"; an unnamed frame shows its address as
    // "0x…()" with 8 hex digits below 4 GiB and 16 above.
    QString toText() const;
};

} // namespace execution_monitor_impl
