#pragma once

#include <QString>

namespace http_request_processor_impl {

// The kinds of frame of the event WebSocket.
class JsonEventType
{
public:
    enum Value : int {
        TextMessagesCreated = 0,
        TextMessagesUpdated = 1,
        TextMessageDeleted = 2,
        RoomCreated = 3,
        RoomUpdated = 4,
        RoomDeleted = 5,
    };

    constexpr JsonEventType(Value value) : m_value(value) {}

    Value value() const { return m_value; }
    // A value outside the table is logged and named by its number.
    QString name() const;

private:
    Value m_value;
};

} // namespace http_request_processor_impl
