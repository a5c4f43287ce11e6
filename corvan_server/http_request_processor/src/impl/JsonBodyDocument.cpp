#include "JsonBodyDocument.h"

namespace http_request_processor_impl {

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
    return QJsonDocument::fromJson(body, error);
}

} // namespace http_request_processor_impl
