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
    // The longest text of a message, in UTF-16 code units, whatever road it
    // comes by: at most three bytes each in UTF-8, it leaves more than half
    // of a response to the rest of the message and its attachments.
    static constexpr int MaxTextLength = 1000000;

    // Whether the message with its attachments fits into a response of
    // its own; a stored message that does not is sent with its text cut.
    static bool fitsAlone(const TextMessage &textMessage, const AttachmentSet &attachments);
    // How many of the attachments, the first ones first, fit into a
    // response of its own with the message.
    static qsizetype attachmentsFittingAlone(const TextMessage &textMessage, const AttachmentSet &attachments);
    // The text's first MaxTextLength code units, never half a surrogate
    // pair: the text a stored message too large for a response goes out
    // with. A half would reach the web API's JSON as the escape of a lone
    // surrogate, which strict readers refuse with the whole page, and a
    // binary client as a "?".
    static QString cutText(const QString &text);
    // Why a message about to be stored is refused: a text above
    // MaxTextLength, or a message that would not fit a response of its
    // own. Empty when it may be stored.
    static QString refusalOf(const TextMessage &textMessage, const AttachmentSet &attachments = AttachmentSet());

    // Counts the message with its attachments and answers true when they
    // fit into what is left; counts nothing and answers false otherwise.
    bool take(const TextMessage &textMessage, const AttachmentSet &attachments);

    qint64 takenBytes() const { return m_takenBytes; }

private:
    qint64 m_takenBytes = 0;
};

} // namespace client_server_protocol
