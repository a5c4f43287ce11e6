/*
 * Measures messages by serialising them and adding up the sizes, to decide what fits into one
 * response. take() is the one method that changes the running total; the static helpers each start
 * from an empty response.
 */
#include "client_server_protocol/TextMessageFrameBudget.h"

#include "AttachmentSerializer.h"
#include "StringUtil.h"
#include "TextMessageSerializer.h"

namespace client_server_protocol {

namespace {

// A list item: its type tag, its 32-bit length, then the record.
qint64 textMessageFrameBudgetItemBytes(const QByteArray &record)
{
    // A record of 100 bytes counts as 105.
    return 1 + 4 + record.size();
}

} // namespace

bool TextMessageFrameBudget::fitsAlone(const TextMessage &textMessage, const AttachmentSet &attachments)
{
    // A fresh temporary budget has nothing taken yet, so this asks about an empty response.
    return TextMessageFrameBudget().take(textMessage, attachments);
}

qsizetype TextMessageFrameBudget::attachmentsFittingAlone(const TextMessage &textMessage,
                                                          const AttachmentSet &attachments)
{
    qint64 bytes = textMessageFrameBudgetItemBytes(TextMessageSerializer::toByteArray(textMessage));
    qsizetype count = 0;
    for (const Attachment &attachment : attachments.attachments()) {
        bytes += textMessageFrameBudgetItemBytes(AttachmentSerializer::toByteArray(attachment));
        // Stops at the first attachment that does not fit, even if a later one is smaller. A
        // message too large by itself gives 0.
        if (bytes > MaxBytes)
            break;
        ++count;
    }
    return count;
}

QString TextMessageFrameBudget::cutText(const QString &text)
{
    return StringUtil::head(text, MaxTextLength);
}

QString TextMessageFrameBudget::refusalOf(const TextMessage &textMessage, const AttachmentSet &attachments)
{
    if (textMessage.text().size() > MaxTextLength)
        return QStringLiteral("The text of %1 characters is longer than the %2 allowed")
            .arg(textMessage.text().size())
            .arg(MaxTextLength);
    // Reached only with a text of allowed length, so the cause lies in the total size.
    if (!fitsAlone(textMessage, attachments))
        return QStringLiteral("The message is too large to be sent");
    return QString();
}

bool TextMessageFrameBudget::take(const TextMessage &textMessage, const AttachmentSet &attachments)
{
    qint64 bytes = textMessageFrameBudgetItemBytes(TextMessageSerializer::toByteArray(textMessage));
    for (const Attachment &attachment : attachments.attachments())
        bytes += textMessageFrameBudgetItemBytes(AttachmentSerializer::toByteArray(attachment));
    // Filling the budget exactly is allowed. With 7549000 bytes taken, 747 are left: a lone record
    // of 742 bytes fits, one of 743 does not.
    if (m_takenBytes + bytes > MaxBytes)
        return false;
    m_takenBytes += bytes;
    return true;
}

} // namespace client_server_protocol
