/*
 * Gives a severity its display name; a value outside the list is reported as critical and comes
 * back as its decimal number.
 */
#include "LogSeverity.h"

#include <QDebug>

QString LogSeverity::name() const
{
    switch (m_value) {
    case Fatal:
        return QStringLiteral("Fatal");
    case Critical:
        return QStringLiteral("Critical");
    case Warning:
        return QStringLiteral("Warning");
    case Info:
        return QStringLiteral("Info");
    case Debug:
        return QStringLiteral("Debug");
    }
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
