/*
 * Maps each kind of frame to the name that clients see as its "type".
 */
#include "JsonEventType.h"

#include <QDebug>

namespace http_request_processor_impl {

QString JsonEventType::name() const
{
    switch (m_value) {
    case TextMessagesCreated:
        return QStringLiteral("TextMessagesCreated");
    case TextMessagesUpdated:
        return QStringLiteral("TextMessagesUpdated");
    case TextMessageDeleted:
        return QStringLiteral("TextMessageDeleted");
    case RoomCreated:
        return QStringLiteral("RoomCreated");
    case RoomUpdated:
        return QStringLiteral("RoomUpdated");
    case RoomDeleted:
        return QStringLiteral("RoomDeleted");
    }
    // Reached only by a number cast to the enum without being one of its values: 9 is logged and
    // named "9".
    qCritical() << "Unexpected JsonEventType value: " << int(m_value);
    return QString::number(int(m_value));
}

} // namespace http_request_processor_impl
