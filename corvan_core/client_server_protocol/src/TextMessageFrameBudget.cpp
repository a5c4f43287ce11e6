#include "client_server_protocol/TextMessageFrameBudget.h"

#include "AttachmentSerializer.h"
#include "TextMessageSerializer.h"

namespace client_server_protocol {

namespace {

// A list item: its type tag, its 32-bit length, then the record.
qint64 textMessageFrameBudgetItemBytes(const QByteArray &record)
{
    return 1 + 4 + record.size();
}

} // namespace

bool TextMessageFrameBudget::take(const TextMessage &textMessage, const AttachmentSet &attachments)
{
    qint64 bytes = textMessageFrameBudgetItemBytes(TextMessageSerializer::toByteArray(textMessage));
    for (const Attachment &attachment : attachments.attachments())
        bytes += textMessageFrameBudgetItemBytes(AttachmentSerializer::toByteArray(attachment));
    if (m_takenBytes + bytes > MaxBytes)
        return false;
    m_takenBytes += bytes;
    return true;
}

} // namespace client_server_protocol
