/*
 * Turns a fault signal into the sentence a crash text quotes, in two separate steps. The signal
 * number, its si_code and the stack-overflow verdict are first reduced to one fault code, and that
 * code then selects a fixed English sentence. Both steps are plain switches without shared state,
 * and input they do not know ends in the unknown code and its sentence rather than in an error.
 */
#include "StructuredException.h"

namespace execution_monitor_impl {

// The results are string literals, so the caller never frees them and nothing is allocated on the
// crash path. Four of the codes handled here, NoncontinuableException, InvalidDisposition,
// FloatDenormalOperand and FloatStackCheck, are not produced by the signal mapping below.
const char *describeStructuredException(quint32 code)
{
    switch (code) {
    case DatatypeMisalignment:
        return "The thread tried to read or write data that is misaligned on hardware that does not provide alignment.";
    case Breakpoint:
        return "A breakpoint was encountered.";
    case SingleStep:
        return "A trace trap or other single-instruction mechanism signaled that one instruction has been executed.";
    case AccessViolation:
        return "The thread tried to read from or write to a virtual address that it does not have appropriate access to.";
    case InPageError:
        return "The thread tried to access a page that was not present and the system could not load the page.";
    case IllegalInstruction:
        return "The thread tried to execute an invalid instruction.";
    case NoncontinuableException:
        return "The thread tried to continue execution after a noncontinuable exception occurred.";
    case InvalidDisposition:
        return "An exception handler returned an invalid disposition to the exception dispatcher.";
    case ArrayBoundsExceeded:
        return "The thread tried to access an array element that is out of bounds.";
    case FloatDenormalOperand:
        return "An operand in a floating-point operation is denormal.";
    case FloatDivideByZero:
        return "The thread tried to divide a floating-point value by a floating-point divisor of zero.";
    case FloatInexactResult:
        return "The result of a floating-point operation cannot be represented exactly as a decimal fraction.";
    case FloatInvalidOperation:
        return "Invalid floating-point operation.";
    case FloatOverflow:
        return "Floating-point operation overflow.";
    case FloatStackCheck:
        return "The stack overflowed or underflowed as the result of a floating-point operation.";
    case FloatUnderflow:
        return "Floating-point operation underflow.";
    case IntegerDivideByZero:
        return "The thread tried to divide an integer value by an integer divisor of zero.";
    case IntegerOverflow:
        return "Integer operation overflow.";
    case PrivilegedInstruction:
        return "The thread tried to execute an instruction whose operation is not allowed in the current machine mode.";
    case StackOverflow:
        return "The thread used up its stack.";
    // UnknownException, which is 0, has no case of its own and ends here.
    default:
        return "Unknown exception.";
    }
}

quint32 structuredExceptionCodeForSignal(int signalNumber, int signalCode, bool stackOverflow)
{
    switch (signalNumber) {
    case SIGSEGV:
        // The kernel reports a run off the stack as an ordinary bad access, so the caller's
        // verdict has to be tested before the si_code.
        if (stackOverflow)
            return StackOverflow;
#ifdef SEGV_BNDERR
        if (signalCode == SEGV_BNDERR)
            return ArrayBoundsExceeded;
#endif
        // Unmapped and protected pages alike, and general protection faults
        // (SI_KERNEL) such as a non-canonical address.
        return AccessViolation;
    case SIGBUS:
        if (signalCode == BUS_ADRALN)
            return DatatypeMisalignment;
        // A mapped file page that cannot be read in (file truncated, I/O error).
        return InPageError;
    case SIGILL:
        // A forbidden opcode and a forbidden register count as the same fault.
        if (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG)
            return PrivilegedInstruction;
        return IllegalInstruction;
    case SIGFPE:
        // SIGFPE covers integer faults as well as floating-point ones, and only the si_code
        // separates them. FPE_INTDIV becomes 0xC0000094, while a code of 0 falls through to
        // UnknownException.
        switch (signalCode) {
        case FPE_INTDIV: return IntegerDivideByZero;
        case FPE_INTOVF: return IntegerOverflow;
        case FPE_FLTDIV: return FloatDivideByZero;
        case FPE_FLTOVF: return FloatOverflow;
        case FPE_FLTUND: return FloatUnderflow;
        case FPE_FLTRES: return FloatInexactResult;
        case FPE_FLTINV: return FloatInvalidOperation;
        case FPE_FLTSUB: return ArrayBoundsExceeded;
        default: return UnknownException;
        }
    case SIGTRAP:
        // x86 reports int3 as SI_KERNEL, other machines as TRAP_BRKPT.
        if (signalCode == TRAP_BRKPT || signalCode == SI_KERNEL)
            return Breakpoint;
        if (signalCode == TRAP_TRACE)
            return SingleStep;
        // Other trap codes, such as that of a hardware watchpoint, stay unknown.
        return UnknownException;
    default:
        return UnknownException;
    }
}

} // namespace execution_monitor_impl
