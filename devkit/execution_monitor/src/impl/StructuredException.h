#pragma once

#include <QString>

#include <csignal>

namespace execution_monitor_impl {

// Codes of the hardware and system faults the crash guard reports, each with
// its sentence in the crash text. A fault signal is first mapped onto one.
enum StructuredExceptionCode : quint32 {
    DatatypeMisalignment = 0x80000002,
    Breakpoint = 0x80000003,
    SingleStep = 0x80000004,
    AccessViolation = 0xC0000005,
    InPageError = 0xC0000006,
    IllegalInstruction = 0xC000001D,
    NoncontinuableException = 0xC0000025,
    InvalidDisposition = 0xC0000026,
    ArrayBoundsExceeded = 0xC000008C,
    FloatDenormalOperand = 0xC000008D,
    FloatDivideByZero = 0xC000008E,
    FloatInexactResult = 0xC000008F,
    FloatInvalidOperation = 0xC0000090,
    FloatOverflow = 0xC0000091,
    FloatStackCheck = 0xC0000092,
    FloatUnderflow = 0xC0000093,
    IntegerDivideByZero = 0xC0000094,
    IntegerOverflow = 0xC0000095,
    PrivilegedInstruction = 0xC0000096,
    StackOverflow = 0xC00000FD,
    UnknownException = 0
};

// The sentence a crash text quotes for a fault code.
const char *describeStructuredException(quint32 code);

// Maps a fault signal as the kernel delivered it onto a fault code.
// stackOverflow tells whether a SIGSEGV hit the guard zone below the
// thread's stack. Async-signal-safe.
quint32 structuredExceptionCodeForSignal(int signalNumber, int signalCode, bool stackOverflow);

} // namespace execution_monitor_impl
