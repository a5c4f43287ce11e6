/*
 * Builds, compares, re-stamps and describes a message. The constructor fills in the fields and
 * makes the message non-null; touch then changes the modification time and the properties
 * together, leaving ids, text and creation time alone.
 */
#include "TextMessage.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDateTime>

TextMessage::TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                         TextMessageType textMessageType, TextMarkupType textMarkupType, const QString &text,
                         const TextMessageProperties &properties, qint64 createdUtcMillis,
                         qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_textMessageId(textMessageId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_parentTextMessageId(parentTextMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

// Content, times and the null flag play no part, so an edited copy still matches its original, and
// two default-constructed messages match each other.
bool TextMessage::hasSameIds(const TextMessage &other) const
{
    return m_textMessageId == other.m_textMessageId && m_roomId == other.m_roomId && m_userId == other.m_userId
           && m_parentTextMessageId == other.m_parentTextMessageId;
}

void TextMessage::touch(qint64 userId)
{
    // The clock is read once, so the modification time and the read mark cannot differ by a
    // millisecond.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_lastModifiedUtcMillis = now;
    // Starts from an empty map, which drops earlier readers: with readers 3 and 7, touch(7) at
    // time 1000 leaves only 7:1000.
    TextMessageReadTimestamps readTimestamps;
    readTimestamps.insert(userId, now);
    // Read marks have no setter in the properties, so the whole object is rebuilt with the other
    // values carried over, the last edited time included. p refers to m_properties itself; the new
    // object is complete before the assignment overwrites it. A property added to the class but
    // not passed here would be reset by touch.
    const TextMessageProperties &p = m_properties;
    m_properties = TextMessageProperties(p.priority(), p.lastEditedUtcMillis(), readTimestamps, p.issueType(),
                                         p.issueStatus(), p.issueAssignees(), p.dateTimeDuration(),
                                         p.repliedToTextMessageId(), p.textMessageUserReactions());
}

QString TextMessage::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessage::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_parentTextMessageId"), QString::number(m_parentTextMessageId));
    builder.add(QStringLiteral("m_textMessageType.name()"), m_textMessageType.name());
    builder.add(QStringLiteral("m_textMarkupType.name()"), m_textMarkupType.name());
    builder.add(QStringLiteral("m_text"), m_text);
    builder.add(QStringLiteral("m_properties.toString()"), m_properties.toString());
    builder.add(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    builder.add(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return builder.toString();
}
