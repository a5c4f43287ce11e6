/*
 * Takes class names out of qualified method names, splits text into lines and cuts long text.
 * Lengths count UTF-16 units, not characters.
 */
#include "StringUtil.h"

#include <QDebug>

namespace {

QStringList splitMethodName(const QString &fullMethodName)
{
    if (fullMethodName.isEmpty()) {
        qCritical() << "fullMethodName is empty";
        return {};
    }
    // Empty parts are skipped, so "::A::run" gives "A" and "run"; a name without a class is logged
    // and yields an empty list.
    QStringList parts = fullMethodName.split(QStringLiteral("::"), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        qCritical() << "Wrong fullMethodName:" << fullMethodName;
        return {};
    }
    return parts;
}

} // namespace

QString StringUtil::fullClassNameFromFullMethodName(const QString &fullMethodName)
{
    QStringList parts = splitMethodName(fullMethodName);
    if (parts.isEmpty())
        return {};
    parts.removeLast();
    return parts.join(QStringLiteral("::"));
}

QString StringUtil::shortClassNameFromFullMethodName(const QString &fullMethodName)
{
    const QStringList parts = splitMethodName(fullMethodName);
    if (parts.isEmpty())
        return {};
    return parts.at(parts.size() - 2);
}

QStringList StringUtil::splitLines(const QString &text)
{
    QString normalized = text;
    // Pairs go first; replacing the single '\r' before them would turn each "\r\n" into two line
    // breaks.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'));
}

QString StringUtil::shortened(const QString &text, qsizetype shownUnits)
{
    if (text.size() <= shownUnits)
        return text;
    return text.left(shownUnits) + QStringLiteral("...(%1 units)").arg(text.size());
}

QString StringUtil::head(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Cutting between the halves of a surrogate pair would leave an invalid unit at the end, so
    // the result is one unit shorter.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}
