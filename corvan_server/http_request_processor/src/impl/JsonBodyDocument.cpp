#include "JsonBodyDocument.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace http_request_processor_impl {

namespace {

bool jsonBodyHoldsLoneSurrogate(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return !QStringView(value.toString()).isValidUtf16();
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), jsonBodyHoldsLoneSurrogate);
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!QStringView(it.key()).isValidUtf16() || jsonBodyHoldsLoneSurrogate(it.value()))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

QJsonDocument JsonBodyDocument::parse(const QByteArray &body, QJsonParseError *error)
{
    // Each value past the first follows a comma, a colon or an opening
    // bracket outside the strings; an escaped quote does not end a string.
    int separators = 0;
    bool inString = false;
    const char *data = body.constData();
    const qsizetype size = body.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == ',' || c == ':' || c == '[' || c == '{') && ++separators >= MaxValues) {
            error->error = QJsonParseError::DocumentTooLarge;
            error->offset = int(i);
            return QJsonDocument();
        }
    }
    const QJsonDocument document = QJsonDocument::fromJson(body, error);
    if (document.isNull())
        return document;
    // The parser takes the escape of half a surrogate pair, though it
    // refuses the same half written in UTF-8: the text would be stored with
    // a "?" in its place, while its events carried the escape, which strict
    // JSON readers refuse with the whole event.
    if (jsonBodyHoldsLoneSurrogate(document.isArray() ? QJsonValue(document.array())
                                                      : QJsonValue(document.object()))) {
        error->error = QJsonParseError::IllegalEscapeSequence;
        error->offset = 0;
        return QJsonDocument();
    }
    return document;
}

} // namespace http_request_processor_impl
