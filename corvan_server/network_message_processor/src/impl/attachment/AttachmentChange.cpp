/*
 * Merges a partial change into a stored attachment and returns the result as a new object; saving
 * it is left to the caller.
 */
#include "AttachmentChange.h"

#include <QDateTime>

namespace network_message_processor_impl {

Attachment AttachmentChange::appliedTo(const Attachment &stored) const
{
    // Only an unset optional keeps the stored value: a fileName set to an empty string replaces
    // the stored name.
    return Attachment(stored.attachmentId(), stored.textMessageId(), stored.roomId(),
                      attachmentState.value_or(stored.attachmentState()), fileName.value_or(stored.fileName()),
                      stored.fileSize(), fileChecksum.value_or(stored.fileChecksum()),
                      properties.value_or(stored.properties()), stored.createdUtcMillis(),
                      QDateTime::currentMSecsSinceEpoch());
}

} // namespace network_message_processor_impl
