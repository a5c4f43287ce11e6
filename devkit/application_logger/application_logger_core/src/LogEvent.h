#pragma once

#include "LogSeverity.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One message received by the application logger.
class LogEvent
{
public:
    LogEvent() = default;
    LogEvent(LogSeverity severity, const QString &category, const QString &file, const QString &function, int line,
             int version, const QString &message, qint64 timestampMs);

    // Un-escapes the text and stamps the event with the current time.
    static LogEvent fromQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text);
    static LogSeverity severityFor(QtMsgType type);

    // The last two "::" parts of the function signature before its parameter list.
    QString shortFunctionName() const;
    // "hh:mm:ss:zzz SEVERITY Class::method:line - message" in UTF-8, without the line end.
    QByteArray lineBytes() const;

    bool m_isNull = true;
    LogSeverity m_severity = LogSeverity::Debug;
    QString m_category;
    QString m_file;
    QString m_function;
    int m_line = 0;
    int m_version = 0;
    QString m_message;
    qint64 m_timestampMs = 0;

private:
    // Computed on first use; a null text means not computed yet.
    mutable QString m_shortFunctionName;
    mutable QByteArray m_lineBytes;
};

Q_DECLARE_METATYPE(LogEvent)
