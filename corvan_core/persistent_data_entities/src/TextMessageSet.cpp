/*
 * Keeps messages in a list sorted by id without duplicates. The list constructor establishes that
 * order and insertOrUpdate preserves it, which its binary search depends on.
 */
#include "TextMessageSet.h"

#include "StringUtil.h"

#include <QStringList>

#include <algorithm>

namespace {

// The element comes first and the id second, as std::lower_bound calls it.
bool textMessageIdLess(const TextMessage &textMessage, qint64 textMessageId)
{
    return textMessage.textMessageId() < textMessageId;
}

} // namespace

TextMessageSet::TextMessageSet(const QList<TextMessage> &textMessages)
    : m_textMessages(textMessages)
{
    // Sorting brings equal ids next to each other, which std::unique needs: 5, 3, 5 becomes 3, 5,
    // 5 and then 3, 5. std::sort does not keep the order of equal ids, so do not count on which
    // duplicate survives.
    std::sort(m_textMessages.begin(), m_textMessages.end(),
              [](const TextMessage &a, const TextMessage &b) { return a.textMessageId() < b.textMessageId(); });
    const auto end = std::unique(m_textMessages.begin(), m_textMessages.end(),
                                 [](const TextMessage &a, const TextMessage &b) {
                                     return a.textMessageId() == b.textMessageId();
                                 });
    // std::unique only moves the kept messages to the front; the leftovers behind them are removed
    // here.
    m_textMessages.erase(end, m_textMessages.end());
}

TextMessageSet::TextMessageSet(const TextMessage &textMessage)
    : m_textMessages{textMessage}
{
}

void TextMessageSet::insertOrUpdate(const TextMessage &textMessage)
{
    const qint64 id = textMessage.textMessageId();
    // New ids usually come in ascending order: append without a search.
    if (m_textMessages.isEmpty() || m_textMessages.constLast().textMessageId() < id) {
        m_textMessages.append(textMessage);
        return;
    }
    if (m_textMessages.constLast().textMessageId() == id) {
        m_textMessages.last() = textMessage;
        return;
    }
    // The last id is greater than the new one at this point, so the search finds an element and
    // index is within the list. With ids 2, 5, 9, a message 6 gets index 2 and goes in before 9,
    // while a message 5 gets index 1 and replaces the one there.
    const qsizetype index =
        std::lower_bound(m_textMessages.cbegin(), m_textMessages.cend(), id, textMessageIdLess) - m_textMessages.cbegin();
    if (m_textMessages.at(index).textMessageId() == id)
        m_textMessages[index] = textMessage;
    else
        m_textMessages.insert(index, textMessage);
}

QString TextMessageSet::toString() const
{
    QStringList texts;
    texts.reserve(m_textMessages.size());
    for (const TextMessage &textMessage : m_textMessages)
        texts.append(textMessage.toString());
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessageSet::toString")) + QLatin1Char('[')
           + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
