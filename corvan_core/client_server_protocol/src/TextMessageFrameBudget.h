#pragma once

#include "AttachmentSet.h"
#include "TextMessage.h"

namespace client_server_protocol {

// The room one response of text messages and their attachments has in a
// frame: nine tenths of the 8 MiB a peer accepts, counted as the message
// and attachment lists encode their items. Handlers fill a response in the
// order in which they would drop messages last, and stop at the first one
// that no longer fits.
class TextMessageFrameBudget
{
public:
    static constexpr int MaxBytes = 7549747;

    // Counts the message with its attachments and answers true when they
    // fit into what is left; counts nothing and answers false otherwise.
    bool take(const TextMessage &textMessage, const AttachmentSet &attachments);

    qint64 takenBytes() const { return m_takenBytes; }

private:
    qint64 m_takenBytes = 0;
};

} // namespace client_server_protocol
