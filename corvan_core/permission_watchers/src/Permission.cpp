/*
 * Builds the text of an answer from a fixed phrase, the explanation of a denial if there is one,
 * and a closing full stop.
 */
#include "Permission.h"

Permission::Permission(bool isGranted, const QString &explanation)
    : m_isGranted(isGranted)
    , m_explanation(explanation)
{
}

QString Permission::toString() const
{
    QString text = m_isGranted ? QStringLiteral("Permission granted") : QStringLiteral("Permission denied");
    if (!m_isGranted && !m_explanation.isEmpty())
        text += QLatin1String(": ") + m_explanation;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}
