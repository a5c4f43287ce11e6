/*
 * Turns a raw Qt message into an event and the event into one line of log text. fromQtMessage maps
 * the type, copies the context and cleans the text; lineBytes later joins time, severity, short
 * function name, line number and message. The short name and the finished line are cached in
 * mutable members without a lock, so one event must not be formatted by two threads at once.
 */
#include "LogEvent.h"

#include <QDateTime>
#include <QStringList>

namespace {

// Qt leaves context pointers null when it has no source information, as is usual in release
// builds.
QString fromContextText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Position of the "(" that opens the parameter list: the one matching the last ")",
// so parenthesised parameter types such as "void(int)" stay out of the name.
qsizetype parameterListStart(const QString &signature)
{
    // In "void A::set(void(int))" the last "(" is at 16, but walking back from the final ")" the
    // depth goes 1, 2, 1, 0 and gives 11, the "(" after "set".
    const qsizetype lastOpen = signature.lastIndexOf(QLatin1Char('('));
    if (lastOpen < 0)
        return -1;
    const qsizetype lastClose = signature.lastIndexOf(QLatin1Char(')'));
    if (lastClose < lastOpen)
        return lastOpen;
    int depth = 0;
    for (qsizetype i = lastClose; i >= 0; --i) {
        const QChar c = signature.at(i);
        if (c == QLatin1Char(')')) {
            ++depth;
        } else if (c == QLatin1Char('(') && --depth == 0) {
            return i;
        }
    }
    // Reached when there are more ")" than "(", as in "f())", where the depth never returns to 0.
    return lastOpen;
}

} // namespace

LogEvent::LogEvent(LogSeverity severity, const QString &category, const QString &file, const QString &function,
                   int line, int version, const QString &message, qint64 timestampMs)
    : m_isNull(false)
    , m_severity(severity)
    , m_category(category)
    , m_file(file)
    , m_function(function)
    , m_line(line)
    , m_version(version)
    , m_message(message)
    , m_timestampMs(timestampMs)
{
}

// The numeric order of QtMsgType is not an order of severity, so each type is mapped by name; an
// unknown type counts as Debug.
LogSeverity LogEvent::severityFor(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return LogSeverity::Warning;
    case QtCriticalMsg:
        return LogSeverity::Critical;
    case QtFatalMsg:
        return LogSeverity::Fatal;
    case QtInfoMsg:
        return LogSeverity::Info;
    case QtDebugMsg:
        break;
    }
    return LogSeverity::Debug;
}

LogEvent LogEvent::fromQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Undo the escapes the debug stream writes into quoted strings.
    QString message = text;
    // The pair goes first; otherwise "\\r\\n" would turn into two line breaks, one from each of
    // the next two replacements.
    message.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    message.replace(QLatin1String("\\r"), QLatin1String("\r\n"));
    message.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    message.replace(QLatin1String("\\t"), QLatin1String("\t"));
    message.replace(QLatin1String("\\\""), QLatin1String("\""));

    return LogEvent(severityFor(type), fromContextText(context.category), fromContextText(context.file),
                    fromContextText(context.function), context.line, context.version, message,
                    QDateTime::currentMSecsSinceEpoch());
}

QString LogEvent::shortFunctionName() const
{
    // A signature that yields no name is stored as empty but not null, so it too is worked out
    // once.
    if (!m_shortFunctionName.isNull())
        return m_shortFunctionName;

    QString name = m_function;
    const qsizetype parameters = parameterListStart(name);
    if (parameters >= 0)
        name.truncate(parameters);
    const qsizetype thiscall = name.indexOf(QLatin1String(" __thiscall "));
    // Removes 11 of the 12 matched characters, keeping one space: "void __thiscall A::f" becomes
    // "void A::f", which the "void " check below can then strip.
    if (thiscall >= 0)
        name.remove(thiscall, 11);
    if (name.startsWith(QLatin1String("void ")))
        name.remove(0, 5);

    // "ns::A::f" gives "A::f", and a plain "main" stays "main".
    const QStringList parts = name.split(QLatin1String("::"), Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        m_shortFunctionName = parts.at(parts.size() - 2) + QLatin1String("::") + parts.last();
    else if (parts.size() == 1)
        m_shortFunctionName = parts.first();
    else
        m_shortFunctionName = QLatin1String("");
    return m_shortFunctionName;
}

QByteArray LogEvent::lineBytes() const
{
    // Empty can stand for "not computed" here because a finished line has at least its separators.
    if (!m_lineBytes.isEmpty())
        return m_lineBytes;

    QString line = QDateTime::fromMSecsSinceEpoch(m_timestampMs, Qt::LocalTime).toString(QStringLiteral("hh:mm:ss:zzz"));
    line += QLatin1Char(' ');
    line += m_severity.name().toUpper();
    line += QLatin1Char(' ');
    line += shortFunctionName();
    line += QLatin1Char(':');
    line += QString::number(m_line);
    line += QLatin1String(" - ");
    line += m_message;
    // Runs on the joined line, so these markers vanish wherever they occur, not just at the ends
    // of the message.
    line.remove(QLatin1String("[pre]"));
    line.remove(QLatin1String("[/pre]"));
    m_lineBytes = line.toUtf8();
    return m_lineBytes;
}
