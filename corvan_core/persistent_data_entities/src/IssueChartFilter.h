#pragma once

#include "FlatSet.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMessagePriority.h"
#include "TextMessageProperties.h"

#include <QHashFunctions>
#include <QList>

// Which issue messages an issue chart covers. An empty set matches any
// value; for the assignees see matches(). No null state.
class IssueChartFilter
{
public:
    IssueChartFilter() = default;
    IssueChartFilter(const FlatSet<qint64> &userIds, const FlatSet<qint64> &roomIds,
                     const QList<qint64> &assigneeUserIds, const FlatSet<IssueType> &issueTypes,
                     const FlatSet<IssueStatus> &issueStatuses, const FlatSet<TextMessagePriority> &priorities,
                     bool includeIssuesWithoutAssignees);

    const FlatSet<qint64> &userIds() const { return m_userIds; }
    const FlatSet<qint64> &roomIds() const { return m_roomIds; }
    const QList<qint64> &assigneeUserIds() const { return m_assigneeUserIds; }
    const FlatSet<IssueType> &issueTypes() const { return m_issueTypes; }
    const FlatSet<IssueStatus> &issueStatuses() const { return m_issueStatuses; }
    const FlatSet<TextMessagePriority> &priorities() const { return m_priorities; }
    bool includeIssuesWithoutAssignees() const { return m_includeIssuesWithoutAssignees; }

    // Assignees are looked at only when the list is not empty or the flag is
    // set: then an issue without assignees matches only with the flag, and
    // one with assignees only when one of them is in the list.
    bool matches(qint64 userId, qint64 roomId, const TextMessageProperties &properties) const;

    friend bool operator==(const IssueChartFilter &, const IssueChartFilter &) = default;

private:
    FlatSet<qint64> m_userIds;
    FlatSet<qint64> m_roomIds;
    QList<qint64> m_assigneeUserIds;
    FlatSet<IssueType> m_issueTypes;
    FlatSet<IssueStatus> m_issueStatuses;
    FlatSet<TextMessagePriority> m_priorities;
    bool m_includeIssuesWithoutAssignees = false;
};

// Equal filters hash alike, so a filter can key the chart cache.
size_t qHash(const IssueChartFilter &filter, size_t seed = 0);
