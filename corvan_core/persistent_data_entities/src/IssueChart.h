#pragma once

#include "FlatSet.h"
#include "IssueStatus.h"

#include <QHash>

// The issue messages that a filter matched: their ids by status, and the
// rooms, authors and assignees among them. No null state.
class IssueChart
{
public:
    IssueChart() = default;
    IssueChart(const QHash<IssueStatus, FlatSet<qint64>> &textMessageIdsByIssueStatus, const FlatSet<qint64> &roomIds,
               const FlatSet<qint64> &userIds, const FlatSet<qint64> &assigneeUserIds);

    const QHash<IssueStatus, FlatSet<qint64>> &textMessageIdsByIssueStatus() const
    {
        return m_textMessageIdsByIssueStatus;
    }
    const FlatSet<qint64> &roomIds() const { return m_roomIds; }
    const FlatSet<qint64> &userIds() const { return m_userIds; }
    const FlatSet<qint64> &assigneeUserIds() const { return m_assigneeUserIds; }

private:
    QHash<IssueStatus, FlatSet<qint64>> m_textMessageIdsByIssueStatus;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_userIds;
    FlatSet<qint64> m_assigneeUserIds;
};
