#pragma once

#include "UploadedFile.h"

#include "HttpMultipartFormDataPart.h"

#include <QList>
#include <QString>
#include <optional>

namespace http_request_processor_impl {

class JsonResponse;

// How the parts of a multipart upload become a message text and files.
// The functions that take a JsonResponse leave it alone on success and
// replace it with the failure answer otherwise.

// The "filename" parameter of the part's "Content-Disposition", quoted or
// not; empty when there is none.
QString partFileName(const HttpMultipartFormDataPart &part);
// The part's "Content-SHA1" value as sent, trimmed; empty when absent.
QByteArray partChecksumHex(const HttpMultipartFormDataPart &part);
// A named part with at least one byte.
bool isFilePart(const HttpMultipartFormDataPart &part);
// The first part that is no file part, is typed application/json and has
// a body.
std::optional<HttpMultipartFormDataPart> findTextMessagePart(const QList<HttpMultipartFormDataPart> &parts);
// The "content" string of the JSON part; a body that does not parse is
// the parse-error answer, a part or a text larger than a message may hold
// is answered 413 (and the part is not read).
QString readTextMessagePart(const HttpMultipartFormDataPart &part, JsonResponse *response);
// The 413 answer to a message text longer than a message may hold; an
// answer that is ok otherwise.
JsonResponse textMessageTextRefusal(const QString &text);
// The file parts in body order. A checksum that is not 40 hex digits is
// answered 400 before anything is created: it could never match.
QList<UploadedFile> uploadedFilesFromParts(const QList<HttpMultipartFormDataPart> &parts, JsonResponse *response);

} // namespace http_request_processor_impl
