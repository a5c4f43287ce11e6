#pragma once

#include "TextMessage.h"

#include <QList>
#include <QString>

// Messages in ascending id, one per id. No null state.
class TextMessageSet
{
public:
    TextMessageSet() = default;
    // Sorts by id and keeps one message per id.
    TextMessageSet(const QList<TextMessage> &textMessages);
    // The message as it is, a null one too.
    TextMessageSet(const TextMessage &textMessage);

    const QList<TextMessage> &textMessages() const { return m_textMessages; }
    qsizetype size() const { return m_textMessages.size(); }
    bool isEmpty() const { return m_textMessages.isEmpty(); }

    // Replaces the message with the same id, or inserts it in id order.
    void insertOrUpdate(const TextMessage &textMessage);

    QString toString() const;

private:
    QList<TextMessage> m_textMessages;
};
