#pragma once

#include "Attachment.h"
#include "TextMessage.h"

#include <QString>

class Engine;

namespace network_message_processor_impl {

// Whether a message, as a write would leave it, still goes out whole with
// its attachments in one response, as every stored message must. Each road
// that changes a message or adds to one of its attachments asks before it
// writes, whichever field it changes: the refusal's text, empty when the
// write may go ahead. An attachment without a SHA-1 yet is counted with
// room for it, which the web road stores with no check of its own.
class TextMessageFrameFit
{
public:
    // The changed message beside the attachments it has.
    static QString refusalOf(Engine *engine, const TextMessage &changed);
    // The message with the attachment added to it, or in place of the one
    // of the same id.
    static QString refusalWith(Engine *engine, const TextMessage &textMessage, const Attachment &attachment);

    // A change of the message's properties, or of an attachment's name or
    // checksum, is refused only when it makes the message larger: one that
    // keeps or shrinks it still passes on a message stored too large (an
    // older version's, or one grown by read marks).
    static QString refusalOfChange(Engine *engine, const TextMessage &stored, const TextMessage &changed);
    static QString refusalOfChange(Engine *engine, const Attachment &stored, const Attachment &changed);
};

} // namespace network_message_processor_impl
