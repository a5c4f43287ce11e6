#pragma once

#include "TextMarkupType.h"
#include "TextMessageProperties.h"
#include "TextMessageType.h"

#include <QString>

// One posting in a room: a top-level message, or a reply in the discussion
// under the top-level message given as its parent.
class TextMessage
{
public:
    TextMessage() = default;
    TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                TextMessageType textMessageType, TextMarkupType textMarkupType, const QString &text,
                const TextMessageProperties &properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString &text() const { return m_text; }
    const TextMessageProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // A parent id above 0 makes a message a reply.
    bool hasParentTextMessage() const { return hasParentTextMessage(m_parentTextMessageId); }
    static bool hasParentTextMessage(qint64 parentTextMessageId) { return parentTextMessageId > 0; }
    // Same message, author, room and parent.
    bool hasSameIds(const TextMessage &other) const;

    // Marks the message as changed now by the user: the modification time,
    // and that user as its only reader, at the same instant.
    void touch(qint64 userId);

    void setLastModifiedUtcMillis(qint64 lastModifiedUtcMillis) { m_lastModifiedUtcMillis = lastModifiedUtcMillis; }
    void setText(const QString &text) { m_text = text; }
    void setTextMarkupType(TextMarkupType textMarkupType) { m_textMarkupType = textMarkupType; }
    void setTextMessageType(TextMessageType textMessageType) { m_textMessageType = textMessageType; }
    void setProperties(const TextMessageProperties &properties) { m_properties = properties; }

    QString toString() const;

    // Every field, the null flag included.
    friend bool operator==(const TextMessage &, const TextMessage &) = default;

private:
    bool m_isNull = true;
    qint64 m_textMessageId = 0;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    TextMessageProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
