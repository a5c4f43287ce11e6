#pragma once

#include "Attachment.h"

#include <optional>

namespace network_message_processor_impl {

// The fields a request changes in a stored attachment; the rest is kept,
// and the change time becomes now.
struct AttachmentChange
{
    std::optional<AttachmentState> attachmentState;
    std::optional<QString> fileName;
    std::optional<QByteArray> fileChecksum;
    std::optional<AttachmentProperties> properties;

    Attachment appliedTo(const Attachment &stored) const;
};

} // namespace network_message_processor_impl
