#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"

#include <QMap>

namespace network_message_processor_impl {

// Sets the requester's read marks: every message at the same instant, or
// each at its own time paired by position. A long list is marked a part
// per turn, each once the one before is on disk, so that other clients are
// served in between; the answer comes with the last part and leaves once
// that part is on disk too. A part that cannot be stored ends the request
// with the outbox's storage failure. A reader's requests are carried out,
// and answered, one after the other in the order they came: a later one
// waits until the one before has gone, so that the earlier one's later
// parts never write over its marks.
class SetTextMessagesReadTimestampsRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetTextMessagesReadTimestampsRequest>
{
public:
    // A time at or before this instant comes from a client's unset or wrong
    // clock.
    static constexpr qint64 EarliestReadUtcMillis = 1658610000000; // 2022-07-23 21:00:00 UTC
    // Messages marked in one turn.
    static constexpr qsizetype MessagesPerTurn = 250;

    using RequestHandlerOf::RequestHandlerOf;
    ~SetTextMessagesReadTimestampsRequestHandler() override;

    void startAndDeleteLater() override;

private:
    void markNextPart();

    // What is left to mark, by message id.
    QMap<qint64, qint64> m_readUtcMillisById;
};

} // namespace network_message_processor_impl
