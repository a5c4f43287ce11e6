#pragma once

#include "TextMessage.h"
#include "TextMessageSet.h"

#include <QByteArray>

namespace client_server_protocol {

// A text message as one record blob, a set of them as a list of blobs.
class TextMessageSerializer
{
public:
    static QByteArray toByteArray(const TextMessage &textMessage);
    // The set in id order, cut before the first message that would make the
    // blob longer than maxBytes; *count (when given) gets the number written.
    static QByteArray toByteArray(const TextMessageSet &textMessages, int maxBytes, int *count);

    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, TextMessage *textMessage);
    static bool fromByteArray(const QByteArray &bytes, TextMessageSet *textMessages);
};

} // namespace client_server_protocol
