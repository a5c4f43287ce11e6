/*
 * Stores the collections as passed, without checking that the rooms, authors and assignees agree
 * with the message ids.
 */
#include "IssueChart.h"

IssueChart::IssueChart(const QHash<IssueStatus, FlatSet<qint64>> &textMessageIdsByIssueStatus,
                       const FlatSet<qint64> &roomIds, const FlatSet<qint64> &userIds,
                       const FlatSet<qint64> &assigneeUserIds)
    : m_textMessageIdsByIssueStatus(textMessageIdsByIssueStatus)
    , m_roomIds(roomIds)
    , m_userIds(userIds)
    , m_assigneeUserIds(assigneeUserIds)
{
}
