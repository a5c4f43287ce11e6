/*
 * Sorts the parts of a multipart upload by their headers and checks their contents before they are
 * used. A part with a file name and a body is a file, and the message is the first JSON part that
 * is not one, so no part serves as both. After a call that takes a JsonResponse, the caller has to
 * look at the response and not at the returned value, since an empty text or list can also be a
 * valid result.
 */
#include "MultipartParts.h"

#include "HttpRequestProcessorImpl.h"
#include "JsonBodyDocument.h"
#include "JsonResponse.h"
#include "RequestFieldBounds.h"

#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/TextMessageFrameBudget.h"

#include "HttpMultipartFormDataPart.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace http_request_processor_impl {

QString partFileName(const HttpMultipartFormDataPart &part)
{
    // Group 1 takes a quoted name and group 2 a bare one, which ends at a semicolon or white
    // space: filename="my file.txt" gives my file.txt through group 1, and filename=a.txt; size=3
    // gives a.txt through group 2.
    static const QRegularExpression fileName(QStringLiteral("filename\\s*=\\s*(?:\"([^\"]*)\"|([^;\\s]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = fileName.match(part.headers().contentDisposition());
    if (!match.hasMatch())
        return QString();
    const QString quoted = match.captured(1);
    // For filename="" both groups are empty, so the part counts as having no name.
    return quoted.isEmpty() ? match.captured(2) : quoted;
}

QByteArray partChecksumHex(const HttpMultipartFormDataPart &part)
{
    return part.headers().header(QStringLiteral("Content-SHA1")).trimmed().toUtf8();
}

bool isFilePart(const HttpMultipartFormDataPart &part)
{
    // A part that has a name but no body is not a file part, so uploadedFilesFromParts passes over
    // it.
    return !partFileName(part).isEmpty() && part.hasBody();
}

std::optional<HttpMultipartFormDataPart> findTextMessagePart(const QList<HttpMultipartFormDataPart> &parts)
{
    for (const HttpMultipartFormDataPart &part : parts) {
        // The type is compared by its beginning, so parameters may follow, as in application/json;
        // charset=utf-8.
        if (!isFilePart(part)
            && part.headers().contentType().trimmed().startsWith(QLatin1String("application/json"), Qt::CaseInsensitive)
            && part.hasBody())
            return part;
    }
    return std::nullopt;
}

JsonResponse textMessageTextRefusal(const QString &text)
{
    using client_server_protocol::TextMessageFrameBudget;
    // The size of a QString counts UTF-16 units, so a character such as an emoji outside the basic
    // plane counts as two. A text of exactly the maximum length is accepted.
    if (text.size() <= TextMessageFrameBudget::MaxTextLength)
        return JsonResponse();
    return JsonResponse(413, QStringLiteral("The message text is longer than %1 characters")
                                 .arg(TextMessageFrameBudget::MaxTextLength));
}

QString readTextMessagePart(const HttpMultipartFormDataPart &part, JsonResponse *response)
{
    // The part sits in a file: only a size a JSON body may have is read in.
    if (part.body()->size() > HttpRequestProcessorImpl::MaxJsonBodySize) {
        *response = JsonResponse(413, QStringLiteral("The message part is larger than %1 bytes")
                                          .arg(HttpRequestProcessorImpl::MaxJsonBodySize));
        return QString();
    }
    // readAll starts at the current position, which need not be the beginning of the part.
    part.body()->seek(0);
    QJsonParseError error;
    const QJsonDocument document = JsonBodyDocument::parse(part.body()->readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        *response = JsonResponse(error);
        return QString();
    }
    // A document that is not an object, a missing "content" and one that is not a string all give
    // an empty text here, which is not refused.
    const QString text = document.object().value(QLatin1String("content")).toString();
    if (const JsonResponse refusal = textMessageTextRefusal(text); !refusal.isOk()) {
        *response = refusal;
        return QString();
    }
    return text;
}

QList<UploadedFile> uploadedFilesFromParts(const QList<HttpMultipartFormDataPart> &parts, JsonResponse *response)
{
    static const QRegularExpression sha1Hex(QStringLiteral("^[0-9A-Fa-f]{40}$"));
    QList<UploadedFile> files;
    for (const HttpMultipartFormDataPart &part : parts) {
        if (!isFilePart(part))
            continue;
        const QByteArray checksum = partChecksumHex(part);
        // An absent checksum is allowed. Reading the bytes as Latin-1 loses nothing, as a byte
        // outside ASCII becomes a character that the pattern refuses.
        if (!checksum.isEmpty() && !sha1Hex.match(QString::fromLatin1(checksum)).hasMatch()) {
            *response = JsonResponse(QStringLiteral("Content-SHA1 is not a SHA-1 in hex"));
            return {};
        }
        // The binary road's bound, before the attachment's record is made.
        const QString refusal = RequestFieldBounds::refusal(
            client_server_protocol::CreateAttachmentRequest(0, 0, 0, partFileName(part), 0));
        // The request above is built only to be checked and is not run. One refused part refuses
        // the whole upload, and the files gathered so far are dropped.
        if (!refusal.isEmpty()) {
            *response = JsonResponse(refusal);
            return {};
        }
        files.append(UploadedFile::fromPart(part));
    }
    return files;
}

} // namespace http_request_processor_impl
