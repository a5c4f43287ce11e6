#include "TextMessageCollector.h"

#include "AttachmentEngine.h"

#include <QDebug>

#include <algorithm>

namespace network_message_processor_impl {

TextMessageCollector::TextMessageCollector(AttachmentEngine *attachmentEngine)
    : m_attachmentEngine(attachmentEngine)
{
}

int TextMessageCollector::clampedLimit(qint32 limit)
{
    // A negative limit would read the whole room.
    return std::clamp(limit, 0, MaxTextMessages);
}

bool TextMessageCollector::add(const TextMessage &textMessage)
{
    const AttachmentSet attachments = m_attachmentEngine
                                          ? m_attachmentEngine->attachmentsByTextMessageId(textMessage.textMessageId())
                                          : AttachmentSet();
    if (m_budget.take(textMessage, attachments)) {
        m_textMessages.append(textMessage);
        m_attachments.append(attachments.attachments());
        return true;
    }
    if (client_server_protocol::TextMessageFrameBudget::fitsAlone(textMessage, attachments))
        return false;
    // Stored before texts and attachments were bounded: it would stop every
    // page here for good, so it goes out cut, on a page of its own if need
    // be: its text to the longest allowed, which always fits, then the
    // attachments past what fits beside it.
    using client_server_protocol::TextMessageFrameBudget;
    TextMessage shortened = textMessage;
    shortened.setText(TextMessageFrameBudget::cutText(textMessage.text()));
    AttachmentSet kept = attachments;
    if (!TextMessageFrameBudget::fitsAlone(shortened, attachments))
        kept = AttachmentSet(attachments.attachments().first(
            TextMessageFrameBudget::attachmentsFittingAlone(shortened, attachments)));
    qWarning().noquote() << "Text message" << textMessage.textMessageId() << "is too large to be sent whole;"
                         << "its text of" << textMessage.text().size() << "characters goes out cut to"
                         << shortened.text().size();
    if (kept.size() < attachments.size())
        qWarning().noquote() << "Text message" << textMessage.textMessageId() << "goes out with" << kept.size()
                             << "of its" << attachments.size() << "attachments";
    if (!m_budget.take(shortened, kept))
        return false;
    m_textMessages.append(shortened);
    m_attachments.append(kept.attachments());
    return true;
}

void TextMessageCollector::addUntilFull(const TextMessageSet &textMessages, Order order)
{
    const QList<TextMessage> &messages = textMessages.textMessages();
    const auto fits = [this](const TextMessage &textMessage) { return add(textMessage); };
    if (order == Order::LowestIdsFirst)
        std::find_if_not(messages.cbegin(), messages.cend(), fits);
    else
        std::find_if_not(messages.crbegin(), messages.crend(), fits);
}

} // namespace network_message_processor_impl
