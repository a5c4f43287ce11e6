/*
 * Converts a message's properties to and from a blob in which a numeric key marks each value.
 * Because values are looked up by key, fromByteArray does not depend on their order and can fill
 * in a fallback for a missing one. Read marks, duration and reactions are encoded by their own
 * classes and stored as nested byte arrays. The read marks can also be fetched alone, through the
 * same key.
 */
#include "TextMessageProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace {

// Blob keys; a namespace of their own, as several share a class's name.
namespace Key {
// These numbers are written into the blobs. Renumbering a key, or reusing one for another value,
// would make existing blobs be misread; a new property needs a new number.
enum : qint16 {
    Priority = 1,
    LastEditedUtcMillis = 2,
    TextMessageReadTimestamps = 3,
    IssueType = 4,
    IssueStatus = 5,
    IssueAssignees = 6,
    DateTimeDuration = 7,
    RepliedToTextMessageId = 8,
    TextMessageUserReactions = 9,
};
} // namespace Key

} // namespace

TextMessageProperties::TextMessageProperties(TextMessagePriority priority, qint64 lastEditedUtcMillis,
                                             const TextMessageReadTimestamps &textMessageReadTimestamps,
                                             IssueType issueType, IssueStatus issueStatus,
                                             const FlatSet<qint64> &issueAssignees,
                                             const DateTimeDuration &dateTimeDuration, qint64 repliedToTextMessageId,
                                             const TextMessageUserReactions &textMessageUserReactions)
    : m_priority(priority)
    , m_lastEditedUtcMillis(lastEditedUtcMillis)
    , m_textMessageReadTimestamps(textMessageReadTimestamps)
    , m_issueType(issueType)
    , m_issueStatus(issueStatus)
    , m_issueAssignees(issueAssignees)
    , m_dateTimeDuration(dateTimeDuration)
    , m_repliedToTextMessageId(repliedToTextMessageId)
    , m_textMessageUserReactions(textMessageUserReactions)
{
}

TextMessageProperties TextMessageProperties::fromByteArray(const QByteArray &bytes)
{
    // Begins with the member defaults, which are also what the caller gets when the bytes cannot
    // be parsed: Normal, Task, Backlog and no assignees.
    TextMessageProperties result;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    // The fallback -1 is not a priority, so a missing key goes through the logging path of fromInt
    // and ends as Normal. A fallback of 0 would silently turn it into Blocker. Issue type and
    // status below use -1 in the same way.
    result.m_priority = TextMessagePriority::fromInt(map.getInt8(Key::Priority, -1));
    result.m_lastEditedUtcMillis = map.getInt64(Key::LastEditedUtcMillis, 0);
    // A missing key gives an empty array, which decodes to no readers without an error.
    result.m_textMessageReadTimestamps =
        TextMessageReadTimestamps::fromByteArray(map.getByteArray(Key::TextMessageReadTimestamps, QByteArray()));
    result.m_issueType = IssueType::fromInt(map.getInt8(Key::IssueType, -1));
    result.m_issueStatus = IssueStatus::fromInt(map.getInt8(Key::IssueStatus, -1));
    result.m_issueAssignees = FlatSet<qint64>(map.getInt64List(Key::IssueAssignees, QList<qint64>()));
    result.m_dateTimeDuration = DateTimeDuration::fromByteArray(map.getByteArray(Key::DateTimeDuration, QByteArray()));
    // Falls back to the member's own default, so a blob without this key gives the same value as a
    // new object.
    result.m_repliedToTextMessageId = map.getInt64(Key::RepliedToTextMessageId, -1);
    result.m_textMessageUserReactions =
        TextMessageUserReactions::fromByteArray(map.getByteArray(Key::TextMessageUserReactions, QByteArray()));
    return result;
}

QByteArray TextMessageProperties::toByteArray() const
{
    // All nine values are written, defaults included, so a missing key means that the blob was not
    // produced by this set of keys.
    ArgMap map;
    map.setInt8(Key::Priority, m_priority.value());
    map.setInt64(Key::LastEditedUtcMillis, m_lastEditedUtcMillis);
    map.setByteArray(Key::TextMessageReadTimestamps, m_textMessageReadTimestamps.toByteArray());
    map.setInt8(Key::IssueType, m_issueType.value());
    map.setInt8(Key::IssueStatus, m_issueStatus.value());
    map.setInt64List(Key::IssueAssignees, m_issueAssignees.list());
    map.setByteArray(Key::DateTimeDuration, m_dateTimeDuration.toByteArray());
    map.setInt64(Key::RepliedToTextMessageId, m_repliedToTextMessageId);
    map.setByteArray(Key::TextMessageUserReactions, m_textMessageUserReactions.toByteArray());
    return map.toByteArray();
}

TextMessageReadTimestamps TextMessageProperties::textMessageReadTimestampsFromByteArray(const QByteArray &bytes)
{
    // The outer map is still parsed in full; what is saved is decoding the other values.
    // Unreadable bytes give an empty result, which looks the same as a message nobody has read.
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return TextMessageReadTimestamps();
    return TextMessageReadTimestamps::fromByteArray(map.getByteArray(Key::TextMessageReadTimestamps, QByteArray()));
}

QString TextMessageProperties::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessageProperties::toString")));
    builder.add(QStringLiteral("m_priority.name()"), m_priority.name());
    builder.add(QStringLiteral("m_lastEditedUtcMillis"), QString::number(m_lastEditedUtcMillis));
    builder.add(QStringLiteral("m_textMessageReadTimestamps.toString()"), m_textMessageReadTimestamps.toString());
    builder.add(QStringLiteral("m_issueType.name()"), m_issueType.name());
    builder.add(QStringLiteral("m_issueStatus.name()"), m_issueStatus.name());
    builder.addInt64List(QStringLiteral("m_issueAssignees"), m_issueAssignees.list());
    builder.add(QStringLiteral("m_dateTimeDuration.toDebugString()"), m_dateTimeDuration.toDebugString());
    builder.add(QStringLiteral("m_repliedToTextMessageId"), QString::number(m_repliedToTextMessageId));
    return builder.toString();
}
