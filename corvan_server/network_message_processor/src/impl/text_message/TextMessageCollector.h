#pragma once

#include "client_server_protocol/TextMessageFrameBudget.h"

#include "AttachmentSet.h"
#include "TextMessageSet.h"

#include <QList>

class AttachmentEngine;

namespace network_message_processor_impl {

// The messages of one response with their attachments, taken in the order
// in which the response gives them up last, for as long as they fit into
// one frame. A response never holds more than MaxTextMessages messages.
class TextMessageCollector
{
public:
    static constexpr int MaxTextMessages = 1000;

    enum class Order { LowestIdsFirst, HighestIdsFirst };

    // Without an attachment engine the messages go alone, for a response
    // that carries no attachments.
    explicit TextMessageCollector(AttachmentEngine *attachmentEngine);

    // A client's limit, within what one response may hold.
    static int clampedLimit(qint32 limit);

    // False, taking nothing, when the message with its attachments no
    // longer fits. A message too large for any response is taken with its
    // text cut, so that it never ends the paging of its room.
    bool add(const TextMessage &textMessage);
    // Takes the set's messages in the order given up to the first that no
    // longer fits.
    void addUntilFull(const TextMessageSet &textMessages, Order order);

    qsizetype size() const { return m_textMessages.size(); }
    TextMessageSet textMessages() const { return TextMessageSet(m_textMessages); }
    AttachmentSet attachments() const { return AttachmentSet(m_attachments); }

private:
    AttachmentEngine *const m_attachmentEngine;
    client_server_protocol::TextMessageFrameBudget m_budget;
    QList<TextMessage> m_textMessages;
    QList<Attachment> m_attachments;
};

} // namespace network_message_processor_impl
