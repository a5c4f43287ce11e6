#pragma once

#include "client_server_protocol/NetworkMessageType.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace network_message_processor_impl {

// One entry per message type, found by indexing: the tables read on every
// message (handler factories, permission rules). An entry is a pointer or
// function pointer; null means "none".
template<typename Entry>
class TypeIndexedTable
{
public:
    Entry find(client_server_protocol::NetworkMessageType type) const
    {
        const int value = type.toInt();
        return value > 0 && value < Size ? m_entries[std::size_t(value)] : Entry();
    }

    // Each type once: a second entry for a type is a fault in the table.
    void insert(client_server_protocol::NetworkMessageType type, Entry entry)
    {
        const int value = type.toInt();
        if (value <= 0 || value >= Size || m_entries[std::size_t(value)])
            qFatal("Message type %d outside the list or entered twice", value);
        m_entries[std::size_t(value)] = entry;
    }

private:
    static constexpr int Size = 1 + std::max({0
#define CORVAN_MESSAGE(value, Class, state) , value
#define CORVAN_ERROR_REPLY(value, Class, state, AnsweredRequest) , value
#include "client_server_protocol/NetworkMessageTypeList.h"
    });

    std::array<Entry, std::size_t(Size)> m_entries{};
};

} // namespace network_message_processor_impl
