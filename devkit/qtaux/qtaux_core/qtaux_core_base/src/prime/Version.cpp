/*
 * Turns dotted text into four numbers and back. Parsing fills a zeroed array from the left and
 * builds a non-null version only once each part has parsed, so "1.2" becomes 1.2.0.0.
 */
#include "Version.h"

#include <QDebug>
#include <QStringList>

Version::Version(int major, int minor, int patch, int build)
    : m_isNull(false)
    , m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_build(build)
{
}

Version Version::fromString(const QString &text)
{
    // Empty parts are kept so that "1..2" fails on its middle part instead of passing as 1.2; an
    // empty text fails likewise.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 1 || parts.size() > 4) {
        qCritical() << "Invalid version format:" << text;
        return Version();
    }
    int numbers[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok, 10);
        if (!ok) {
            qCritical() << "Invalid version format:" << text;
            return Version();
        }
    }
    return Version(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString Version::toShortString() const
{
    return QString::number(m_major) + QLatin1Char('.') + QString::number(m_minor) + QLatin1Char('.')
        + QString::number(m_patch);
}

QString Version::toString() const
{
    return toShortString() + QLatin1Char('.') + QString::number(m_build);
}
