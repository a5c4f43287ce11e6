#pragma once

#include "JsonEventType.h"

#include <QJsonObject>

namespace http_request_processor_impl {

// One frame of the event WebSocket: its kind and its data.
class JsonEvent
{
public:
    JsonEvent(JsonEventType type, const QJsonObject &data) : m_type(type), m_data(data) {}

    JsonEventType type() const { return m_type; }
    const QJsonObject &data() const { return m_data; }
    // {"data": …, "type": name}, indented.
    QString toJson() const;

private:
    JsonEventType m_type;
    QJsonObject m_data;
};

} // namespace http_request_processor_impl
