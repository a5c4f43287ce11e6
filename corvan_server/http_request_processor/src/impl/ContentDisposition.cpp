/*
 * Builds the header value under which a stored file is sent, and tells which types are too active
 * to be shown inline.
 */
#include "ContentDisposition.h"

#include <QByteArray>
#include <QMimeType>

namespace http_request_processor_impl {

QString contentDisposition(const QString &dispositionType, const QString &fileName)
{
    QString quoted;
    quoted.reserve(fileName.size());
    for (const QChar c : fileName) {
        // A line break in a header would end it and start one of the peer's.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            continue;
        // Unescaped, a quote would end the quoted name early: a"b.txt becomes filename="a\"b.txt"
        // and filename*=UTF-8''a%22b.txt.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted.append(QLatin1Char('\\'));
        quoted.append(c);
    }
    // Encodes the full name; control characters dropped above are harmless here as percent codes.
    const QByteArray encoded = fileName.toUtf8().toPercentEncoding();
    return dispositionType + QStringLiteral("; filename=\"") + quoted + QStringLiteral("\"; filename*=UTF-8''")
           + QString::fromLatin1(encoded);
}

bool isActiveContentType(const QMimeType &mimeType)
{
    static const char *const activeTypes[] = {
        "text/html",       "application/xhtml+xml",  "image/svg+xml",   "application/xml",
        "text/xml",        "application/javascript", "text/javascript", "application/ecmascript",
        "text/ecmascript", "application/x-javascript",
    };
    const QString name = mimeType.name();
    // Catches XML formats by suffix, whether or not they are listed.
    if (name.endsWith(QLatin1String("+xml")) || name.endsWith(QLatin1String("/xml")))
        return true;
    for (const char *type : activeTypes) {
        // Also matches types that the MIME database derives from a listed one.
        if (mimeType.inherits(QLatin1String(type)))
            return true;
    }
    return false;
}

} // namespace http_request_processor_impl
