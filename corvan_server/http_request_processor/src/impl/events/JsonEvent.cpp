/*
 * Wraps a frame's data and type name into one JSON object and returns it as text.
 */
#include "JsonEvent.h"

#include <QJsonDocument>

namespace http_request_processor_impl {

QString JsonEvent::toJson() const
{
    const QJsonObject object{{QStringLiteral("type"), m_type.name()}, {QStringLiteral("data"), m_data}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace http_request_processor_impl
