/*
 * Groups the secondary attributes of a message into one value that can be copied, compared and
 * stored as a single blob. An object starts from the member defaults, from a full set of values or
 * from a blob, and most attributes can then be replaced one at a time. Read marks and the
 * replied-to id have no setter, so changing them means building a new object, as
 * TextMessage::touch does.
 */
#pragma once

#include "DateTimeDuration.h"
#include "FlatSet.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMessagePriority.h"
#include "TextMessageReadTimestamps.h"
#include "TextMessageUserReactions.h"

#include <QByteArray>
#include <QString>

// Everything of a message that is not a column of its own. No null state.
class TextMessageProperties
{
public:
    TextMessageProperties() = default;
    TextMessageProperties(TextMessagePriority priority, qint64 lastEditedUtcMillis,
                          const TextMessageReadTimestamps &textMessageReadTimestamps, IssueType issueType,
                          IssueStatus issueStatus, const FlatSet<qint64> &issueAssignees,
                          const DateTimeDuration &dateTimeDuration, qint64 repliedToTextMessageId,
                          const TextMessageUserReactions &textMessageUserReactions);

    TextMessagePriority priority() const { return m_priority; }
    qint64 lastEditedUtcMillis() const { return m_lastEditedUtcMillis; }
    // Refers into this object. Replacing the object's contents, as TextMessage::touch does, also
    // changes what a held reference shows; take a copy to keep the earlier marks.
    const TextMessageReadTimestamps &textMessageReadTimestamps() const { return m_textMessageReadTimestamps; }
    IssueType issueType() const { return m_issueType; }
    IssueStatus issueStatus() const { return m_issueStatus; }
    const FlatSet<qint64> &issueAssignees() const { return m_issueAssignees; }
    const DateTimeDuration &dateTimeDuration() const { return m_dateTimeDuration; }
    qint64 repliedToTextMessageId() const { return m_repliedToTextMessageId; }
    const TextMessageUserReactions &textMessageUserReactions() const { return m_textMessageUserReactions; }

    // The setters store just the value given and do not move the last edited time, which the
    // caller has to set separately.
    void setPriority(TextMessagePriority priority) { m_priority = priority; }
    void setLastEditedUtcMillis(qint64 lastEditedUtcMillis) { m_lastEditedUtcMillis = lastEditedUtcMillis; }
    void setIssueType(IssueType issueType) { m_issueType = issueType; }
    void setIssueStatus(IssueStatus issueStatus) { m_issueStatus = issueStatus; }
    void setIssueAssignees(const FlatSet<qint64> &issueAssignees) { m_issueAssignees = issueAssignees; }
    void setDateTimeDuration(const DateTimeDuration &dateTimeDuration) { m_dateTimeDuration = dateTimeDuration; }
    void setTextMessageUserReactions(const TextMessageUserReactions &textMessageUserReactions)
    {
        m_textMessageUserReactions = textMessageUserReactions;
    }

    // Keyed blob. Unreadable bytes give the defaults; a missing priority,
    // issue type or status is logged and becomes the default.
    static TextMessageProperties fromByteArray(const QByteArray &bytes);
    // Writes default values too, so the blob of a default-constructed object is not an empty map.
    QByteArray toByteArray() const;
    // Only the read marks of a properties blob, for reading them without
    // decoding the rest.
    static TextMessageReadTimestamps textMessageReadTimestampsFromByteArray(const QByteArray &bytes);

    // Leaves out the reactions.
    QString toString() const;

    // Compares all members, the reactions included. As toString leaves those out, two objects can
    // differ and still give the same text. TextMessage's own comparison relies on this one.
    friend bool operator==(const TextMessageProperties &, const TextMessageProperties &) = default;

private:
    // The initial values here also serve as the result for an unreadable blob, so changing one
    // changes how such blobs are read.
    TextMessagePriority m_priority = TextMessagePriority::Normal;
    qint64 m_lastEditedUtcMillis = 0;
    TextMessageReadTimestamps m_textMessageReadTimestamps;
    IssueType m_issueType = IssueType::Task;
    IssueStatus m_issueStatus = IssueStatus::Backlog;
    FlatSet<qint64> m_issueAssignees;
    DateTimeDuration m_dateTimeDuration;
    // Must stay equal to the fallback in fromByteArray, or a blob without this key would no longer
    // read as the default.
    qint64 m_repliedToTextMessageId = -1;
    TextMessageUserReactions m_textMessageUserReactions;
};
