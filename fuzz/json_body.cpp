// links: http_request_processor
// Feeds arbitrary bytes to the reader of a web API message's JSON. Checks
// that a body it parses is the document Qt's parser makes, and that one it
// refuses as too large is no JSON or holds more values than the bound.
#include "FuzzSupport.h"
#include "JsonBodyDocument.h"

#include <QJsonArray>
#include <QJsonObject>

using http_request_processor_impl::JsonBodyDocument;

namespace {

// Values, keys and containers, an empty container counted twice: what the
// reader counts in a document.
qint64 jsonBodyWeight(const QJsonValue &value)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        qint64 weight = array.isEmpty() ? 2 : 1;
        for (const QJsonValue &item : array)
            weight += jsonBodyWeight(item);
        return weight;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        qint64 weight = object.isEmpty() ? 2 : 1;
        for (auto it = object.begin(); it != object.end(); ++it)
            weight += 1 + jsonBodyWeight(it.value());
        return weight;
    }
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    QJsonParseError error;
    const QJsonDocument document = JsonBodyDocument::parse(input, &error);
    QJsonParseError qtError;
    const QJsonDocument qtDocument = QJsonDocument::fromJson(input, &qtError);
    if (error.error != QJsonParseError::DocumentTooLarge) {
        check(error.error == qtError.error);
        check(document == qtDocument);
        return 0;
    }
    check(document.isNull());
    // An object's repeated key is one member of Qt's document, so only a
    // document without objects is weighed.
    if (qtError.error == QJsonParseError::NoError && qtDocument.isArray() && !input.contains('{'))
        check(jsonBodyWeight(qtDocument.array()) > JsonBodyDocument::MaxValues);
    return 0;
}
