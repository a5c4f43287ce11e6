#pragma once

#include <QList>
#include <QString>

#include <compare>

namespace client_server_protocol {

// The 16-bit type in front of every message of the client protocol, one
// value per message class and named after it. The values are part of the
// wire format; they come from NetworkMessageTypeList.h.
class NetworkMessageType
{
public:
    enum Value : qint16 {
        Unknown = 0,
#define CORVAN_MESSAGE(value, Class, state) Class = value,
#define CORVAN_ERROR_REPLY(value, Class, state, AnsweredRequest) Class = value,
#include "client_server_protocol/NetworkMessageTypeList.h"
        // Precedes the type of a message whose arguments are compressed; in a
        // peer's list of types it says that the peer accepts such messages.
        NetworkMessageWithCompressedArgsDataMark = 0x7F00,
    };

    constexpr NetworkMessageType(Value value) : m_value(value) {}

    // 0 gives Unknown silently; any other number outside the list is logged
    // and gives Unknown.
    static NetworkMessageType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // False for the types that carry pictures and media frames, which do
    // not shrink; they are written uncompressed whatever the peer allows.
    bool isCompressible() const;

    // Every value, Unknown and the mark included, ascending; built once.
    static const QList<qint16> &allTypes();
    static void sortAndDeduplicate(QList<qint16> &types);

    friend constexpr auto operator<=>(NetworkMessageType, NetworkMessageType) = default;

private:
    Value m_value;
};

} // namespace client_server_protocol
