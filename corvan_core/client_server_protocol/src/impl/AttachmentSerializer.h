#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"

#include <QByteArray>

namespace client_server_protocol {

// An attachment as one record blob, a set of them as a list of blobs.
class AttachmentSerializer
{
public:
    static QByteArray toByteArray(const Attachment &attachment);
    static QByteArray toByteArray(const AttachmentSet &attachments);

    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, Attachment *attachment);
    static bool fromByteArray(const QByteArray &bytes, AttachmentSet *attachments);
};

} // namespace client_server_protocol
