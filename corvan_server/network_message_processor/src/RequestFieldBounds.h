#pragma once

#include "ArgType.h"

#include "client_server_protocol/NetworkMessage.h"

#include <QString>

// The largest value a client may send in each variable-length field of a
// message: texts and blobs in bytes as the wire carries them (texts in
// UTF-8), lists of numbers in items. One row per field of every message a
// client sends, by its position in the message's arguments; a field
// without a row (an optional one that a layout does not show) is held to
// the default of its kind. A message over a bound is refused before any
// handler, check or log line sees its values.
class RequestFieldBounds
{
public:
    struct Row
    {
        client_server_protocol::NetworkMessageType::Value type;
        qint64 argument;
        const char *field;
        qint64 limit;
    };

    static constexpr qint64 DefaultTextBytes = 1024;
    static constexpr qint64 DefaultBlobBytes = 65536;
    static constexpr qint64 DefaultListItems = 10000;

    // Empty when every field is within its bound, else the refusal text,
    // which names the first field over its bound.
    static QString refusal(const client_server_protocol::NetworkMessage &message);

    // The bound of the argument, its row's or its kind's default; -1 for a
    // fixed-size kind.
    static qint64 limit(client_server_protocol::NetworkMessageType type, qint64 argument, ArgType kind);
    // The row of the argument, null when it has none.
    static const Row *row(client_server_protocol::NetworkMessageType type, qint64 argument);
    static QList<Row> rows();
};

