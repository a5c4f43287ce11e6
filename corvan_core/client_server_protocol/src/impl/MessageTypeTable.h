#pragma once

#include "client_server_protocol/NetworkMessageType.h"

#include <array>
#include <string_view>

namespace client_server_protocol_impl {

using client_server_protocol::NetworkMessageType;

// One row of NetworkMessageTypeList.h, readable at compile time.
struct MessageTypeRow
{
    qint16 value;
    std::string_view name;
    bool isPresent;
    // The request that this response answers when it is refused; Unknown
    // for every type that is no error reply.
    NetworkMessageType::Value answeredRequest;
};

#define CORVAN_MESSAGE_TYPE_STATE_Present true
#define CORVAN_MESSAGE_TYPE_STATE_Missing false

inline constexpr MessageTypeRow MessageTypeRows[] = {
#define CORVAN_MESSAGE(value, Class, state) \
    {value, #Class, CORVAN_MESSAGE_TYPE_STATE_##state, NetworkMessageType::Unknown},
#define CORVAN_ERROR_REPLY(value, Class, state, AnsweredRequest) \
    {value, #Class, CORVAN_MESSAGE_TYPE_STATE_##state, NetworkMessageType::AnsweredRequest},
#include "client_server_protocol/NetworkMessageTypeList.h"
};

#undef CORVAN_MESSAGE_TYPE_STATE_Present
#undef CORVAN_MESSAGE_TYPE_STATE_Missing

// Values run from 1 to LastMessageValue; a dense index turns a value into
// its row in constant time.
inline constexpr qint16 LastMessageValue = std::end(MessageTypeRows)[-1].value;

inline constexpr std::array<qint16, LastMessageValue + 1> MessageTypeRowIndex = [] {
    std::array<qint16, LastMessageValue + 1> index{};
    index.fill(-1);
    for (std::size_t row = 0; row < std::size(MessageTypeRows); ++row)
        index[std::size_t(MessageTypeRows[row].value)] = qint16(row);
    return index;
}();

// The index of a message type value's row, -1 for any other number.
constexpr int messageTypeRowIndex(int value)
{
    return value < 1 || value > LastMessageValue ? -1 : MessageTypeRowIndex[std::size_t(value)];
}

// The row of a message type value, nullptr for any other number.
inline const MessageTypeRow *messageTypeRow(int value)
{
    const int row = messageTypeRowIndex(value);
    return row < 0 ? nullptr : &MessageTypeRows[row];
}

constexpr bool messageTypeRowsAscend()
{
    for (std::size_t row = 1; row < std::size(MessageTypeRows); ++row) {
        if (MessageTypeRows[row - 1].value >= MessageTypeRows[row].value)
            return false;
    }
    return MessageTypeRows[0].value > 0;
}

constexpr std::size_t errorReplyRowCount()
{
    std::size_t count = 0;
    for (const MessageTypeRow &row : MessageTypeRows)
        count += row.answeredRequest != NetworkMessageType::Unknown ? 1 : 0;
    return count;
}

// A request's error reply is a response, answering a request of the list.
constexpr bool errorReplyRowsNameRequestsAndResponses()
{
    for (const MessageTypeRow &row : MessageTypeRows) {
        if (row.answeredRequest == NetworkMessageType::Unknown)
            continue;
        const int request = messageTypeRowIndex(row.answeredRequest);
        if (request < 0 || !MessageTypeRows[request].name.ends_with("Request") || !row.name.ends_with("Response"))
            return false;
    }
    return true;
}

// For the checks of CORVAN_MESSAGE_CLASS: the type's row says Present.
constexpr bool messageTypeIsPresent(int value)
{
    const int row = messageTypeRowIndex(value);
    return row >= 0 && MessageTypeRows[row].isPresent;
}

constexpr bool messageTypeIsErrorReply(int value)
{
    const int row = messageTypeRowIndex(value);
    return row >= 0 && MessageTypeRows[row].answeredRequest != NetworkMessageType::Unknown;
}

constexpr bool messageTypeNamesHaveKinds()
{
    for (const MessageTypeRow &row : MessageTypeRows) {
        const std::string_view name = row.name;
        if (!name.ends_with("Request") && !name.ends_with("Response") && !name.ends_with("Event")
            && !name.ends_with("Broadcast") && !name.ends_with("Command"))
            return false;
    }
    return true;
}

static_assert(messageTypeRowsAscend(), "message type values must ascend");
static_assert(std::size(MessageTypeRows) == 306, "the protocol has 306 message types");
static_assert(errorReplyRowCount() == 61, "61 request types have an error reply");
static_assert(errorReplyRowsNameRequestsAndResponses());
static_assert(messageTypeNamesHaveKinds());
static_assert(LastMessageValue < NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);

} // namespace client_server_protocol_impl
