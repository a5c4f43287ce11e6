#include "HttpContent.h"

namespace {

// Asked for every header of every request and answer: compared in place,
// without lower-cased copies.
bool sameName(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A header's text as UTF-8, its CR, LF and NUL bytes blanks, as RFC 9110
// has a receiver make them: a value built from the request (the Host and
// target of a redirect) or from stored names would otherwise end its line
// and start a header, or a whole answer, of the peer's.
void appendHeaderText(QByteArray *text, const QString &part)
{
    const qsizetype start = text->size();
    text->append(part.toUtf8());
    // UTF-8 holds these bytes only as the characters themselves.
    char *const data = text->data();
    for (qsizetype i = start; i < text->size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n' || data[i] == '\0')
            data[i] = ' ';
    }
}

} // namespace

QString HttpContent::header(const QString &name) const
{
    for (const HttpHeader &header : m_headers) {
        if (sameName(header.name(), name))
            return header.value();
    }
    return QString();
}

bool HttpContent::hasHeader(const QString &name) const
{
    return std::any_of(m_headers.cbegin(), m_headers.cend(),
                       [&name](const HttpHeader &header) { return sameName(header.name(), name); });
}

void HttpContent::addHeader(const QString &name, const QString &value)
{
    m_headers.append(HttpHeader(name, value));
}

void HttpContent::setHeader(const QString &name, const QString &value)
{
    removeHeader(name);
    addHeader(name, value);
}

void HttpContent::removeHeader(const QString &name)
{
    m_headers.removeIf([&name](const HttpHeader &header) { return sameName(header.name(), name); });
}

QString HttpContent::connection() const
{
    return header(QStringLiteral("Connection"));
}

QString HttpContent::contentType() const
{
    return header(QStringLiteral("Content-Type"));
}

QString HttpContent::contentDisposition() const
{
    return header(QStringLiteral("Content-Disposition"));
}

QString HttpContent::cookie() const
{
    return header(QStringLiteral("Cookie"));
}

qint64 HttpContent::contentLength() const
{
    const QString value = header(QStringLiteral("Content-Length"));
    if (value.isEmpty())
        return -1;
    bool ok = false;
    const qint64 length = value.toLongLong(&ok, 10);
    return ok ? length : -1;
}

QByteArray HttpContent::multipartFormDataBoundary() const
{
    static const QLatin1String FormData("multipart/form-data;");
    const QString type = contentType();
    if (!type.startsWith(FormData, Qt::CaseInsensitive))
        return QByteArray();
    // The boundary parameter among the others, its value quoted or not:
    // clients send "charset" before it, and some quote it.
    qsizetype at = FormData.size();
    while (at < type.size()) {
        // The equals sign is looked for up to the parameter's end only: a
        // search to the header's end from each parameter would be
        // quadratic in what the client sends.
        const qsizetype semicolon = type.indexOf(QLatin1Char(';'), at);
        const qsizetype nameEnd = semicolon < 0 ? type.size() : semicolon;
        const qsizetype inName = QStringView(type).sliced(at, nameEnd - at).indexOf(QLatin1Char('='));
        if (inName < 0) {
            if (semicolon < 0)
                break;
            at = semicolon + 1;
            continue;
        }
        const qsizetype equals = at + inName;
        const bool isBoundary = type.mid(at, equals - at).trimmed().compare(QLatin1String("boundary"),
                                                                          Qt::CaseInsensitive) == 0;
        at = equals + 1;
        while (at < type.size() && (type.at(at) == QLatin1Char(' ') || type.at(at) == QLatin1Char('\t')))
            ++at;
        QString value;
        if (at < type.size() && type.at(at) == QLatin1Char('"')) {
            for (++at; at < type.size() && type.at(at) != QLatin1Char('"'); ++at) {
                if (type.at(at) == QLatin1Char('\\') && at + 1 < type.size())
                    ++at;
                value += type.at(at);
            }
            const qsizetype next = type.indexOf(QLatin1Char(';'), at);
            at = next < 0 ? type.size() : next + 1;
        } else {
            const qsizetype next = type.indexOf(QLatin1Char(';'), at);
            const qsizetype end = next < 0 ? type.size() : next;
            value = type.mid(at, end - at).trimmed();
            at = end + 1;
        }
        if (isBoundary)
            return value.toLatin1();
    }
    return QByteArray();
}

bool HttpContent::isMultipartFormData() const
{
    return !multipartFormDataBoundary().isEmpty();
}

QByteArray HttpContent::headersText() const
{
    // Every answer's head: one buffer, not one per piece.
    qsizetype size = 0;
    for (const HttpHeader &header : m_headers)
        size += header.name().size() + header.value().size() + 4;
    QByteArray text;
    text.reserve(size);
    for (const HttpHeader &header : m_headers) {
        appendHeaderText(&text, header.name());
        text += ": ";
        appendHeaderText(&text, header.value());
        text += "\r\n";
    }
    return text;
}
