#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"

#include <QMap>

namespace network_message_processor_impl {

// Sets the requester's read marks: every message at the same instant, or
// each at its own time paired by position. A long list is marked a part
// per turn of the event loop, so that other clients are served in between;
// the answer comes with the last part, and so leaves once that part's write
// is on disk, after every earlier part's.
class SetTextMessagesReadTimestampsRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetTextMessagesReadTimestampsRequest>
{
public:
    // A time at or before this instant comes from a client's unset or wrong
    // clock.
    static constexpr qint64 EarliestReadUtcMillis = 1658610000000; // 2022-07-23 21:00:00 UTC
    // Messages marked in one turn.
    static constexpr qsizetype MessagesPerTurn = 500;

    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void markNextPart();

    // What is left to mark, by message id.
    QMap<qint64, qint64> m_readUtcMillisById;
};

} // namespace network_message_processor_impl
