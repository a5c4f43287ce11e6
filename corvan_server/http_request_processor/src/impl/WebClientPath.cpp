/*
 * Decides by pattern which request paths belong to the web client, and reduces a path to its plain
 * form by keeping a stack of segments.
 */
#include "WebClientPath.h"

#include <QRegularExpression>
#include <QStringList>

namespace http_request_processor_impl {

bool WebClientPath::isWebClientPath(const QString &path)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^/$|^\S+.html$|^\S+.js$|^\S+.css$|^\S+.ico$)")));
    return pattern.match(path).hasMatch();
}

QString WebClientPath::normalized(const QString &path)
{
    if (path.contains(QChar(0)))
        return QString();
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        // "/a/./b/../c" becomes "/a/c"; in "/a/../../c" the second ".." finds no segment left and
        // the result is null.
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty())
                return QString();
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

} // namespace http_request_processor_impl
