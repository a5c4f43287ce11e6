/*
 * Formats one stack frame as a line of text, leaving out the parts that are empty.
 */
#include "StackFrame.h"

namespace execution_monitor_impl {

QString StackFrame::toText() const
{
    QString text;
    if (!m_moduleFile.isEmpty())
        text += m_moduleFile + QLatin1String(" - ");
    if (!m_symbolName.isEmpty()) {
        text += m_symbolName;
    } else {
        // Address 0x1234 is padded to eight digits and gives 0x00001234().
        const int digits = m_address < (quint64(1) << 32) ? 8 : 16;
        text += QLatin1String("0x") + QString::number(m_address, 16).rightJustified(digits, QLatin1Char('0'))
            + QLatin1String("()");
    }
    if (!m_sourceFile.isEmpty())
        text += QLatin1String(", line: ") + QString::number(m_sourceLine);
    return text;
}

} // namespace execution_monitor_impl
