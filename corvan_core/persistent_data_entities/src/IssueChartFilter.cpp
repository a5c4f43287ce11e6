/*
 * Decides whether an issue message passes a filter and hashes filters for use as keys. All
 * criteria must hold together; within one set, a single matching value is enough. The user and
 * room checks come first and need no message properties.
 */
#include "IssueChartFilter.h"

#include <algorithm>

namespace {

template<typename T>
bool emptyOrContains(const FlatSet<T> &set, const T &value)
{
    return set.list().isEmpty() || set.contains(value);
}

template<typename T>
size_t hashOf(const QList<T> &list, size_t seed)
{
    return qHashRange(list.cbegin(), list.cend(), seed);
}

} // namespace

IssueChartFilter::IssueChartFilter(const FlatSet<qint64> &userIds, const FlatSet<qint64> &roomIds,
                                   const QList<qint64> &assigneeUserIds, const FlatSet<IssueType> &issueTypes,
                                   const FlatSet<IssueStatus> &issueStatuses,
                                   const FlatSet<TextMessagePriority> &priorities, bool includeIssuesWithoutAssignees)
    : m_userIds(userIds)
    , m_roomIds(roomIds)
    , m_assigneeUserIds(assigneeUserIds)
    , m_issueTypes(issueTypes)
    , m_issueStatuses(issueStatuses)
    , m_priorities(priorities)
    , m_includeIssuesWithoutAssignees(includeIssuesWithoutAssignees)
{
}

bool IssueChartFilter::matches(qint64 userId, qint64 roomId, const TextMessageProperties &properties) const
{
    if (!emptyOrContains(m_userIds, userId) || !emptyOrContains(m_roomIds, roomId))
        return false;
    // With the list {7} and no flag, assignees {3, 7} pass, while {3} or no assignees fail. With
    // an empty list and the flag set, only issues without assignees pass, since nobody can be
    // found in the list.
    if (!m_assigneeUserIds.isEmpty() || m_includeIssuesWithoutAssignees) {
        const QList<qint64> &assignees = properties.issueAssignees().list();
        if (assignees.isEmpty()) {
            if (!m_includeIssuesWithoutAssignees)
                return false;
        } else if (std::none_of(assignees.cbegin(), assignees.cend(),
                                [&](qint64 assignee) { return m_assigneeUserIds.contains(assignee); })) {
            return false;
        }
    }
    return emptyOrContains(m_issueTypes, properties.issueType())
           && emptyOrContains(m_issueStatuses, properties.issueStatus())
           && emptyOrContains(m_priorities, properties.priority());
}

size_t qHash(const IssueChartFilter &filter, size_t seed)
{
    // Covers the same fields as operator==, so a field added to the filter may be added here too.
    // The sets are sorted, so insertion order has no effect on them, but the assignees are a plain
    // list: {1, 2} and {2, 1} are different keys.
    return qHash(filter.includeIssuesWithoutAssignees(), seed) + hashOf(filter.userIds().list(), seed)
           + hashOf(filter.roomIds().list(), seed) + hashOf(filter.assigneeUserIds(), seed)
           + hashOf(filter.issueTypes().list(), seed) + hashOf(filter.issueStatuses().list(), seed)
           + hashOf(filter.priorities().list(), seed);
}
