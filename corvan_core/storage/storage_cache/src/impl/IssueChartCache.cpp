/*
 * Keeps computed charts by filter and drops them all together when an issue message is written. A
 * lookup first turns a filter without rooms into one that names the current rooms, then asks the
 * dao only if that key has no chart yet. The message hooks have to be called for issue changes, or
 * charts computed earlier go on being returned.
 */
#include "IssueChartCache.h"

#include "RoomDao.h"
#include "Storage.h"
#include "TextMessage.h"
#include "TextMessageDao.h"

namespace storage_cache_impl {

namespace {

bool isIssue(const TextMessage &textMessage)
{
    return textMessage.textMessageType() == TextMessageType::Issue;
}

} // namespace

IssueChartCache::IssueChartCache(TextMessageDao *dao, Storage *storage)
    : m_dao(dao)
    , m_storage(storage)
{
}

IssueChart IssueChartCache::issueChart(const IssueChartFilter &filter)
{
    IssueChartFilter key = filter;
    // A room added later changes this key, so the next question about all rooms misses instead of
    // getting a chart made without that room.
    if (filter.roomIds().list().isEmpty()) {
        key = IssueChartFilter(filter.userIds(), m_storage->roomDao()->selectAllRooms().roomIds(),
                               filter.assigneeUserIds(), filter.issueTypes(), filter.issueStatuses(),
                               filter.priorities(), filter.includeIssuesWithoutAssignees());
    }
    auto entry = m_chartsByFilter.constFind(key);
    if (entry == m_chartsByFilter.cend())
        entry = m_chartsByFilter.insert(key, m_dao->selectIssueChartByRoomIds(key));
    return *entry;
}

void IssueChartCache::onTextMessageInserted(const TextMessage &textMessage)
{
    if (isIssue(textMessage))
        clear();
}

void IssueChartCache::onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage)
{
    // Both versions are tested because an edit can turn an issue into another type or the reverse,
    // and either changes which issues there are.
    if (isIssue(textMessage) || isIssue(oldTextMessage))
        clear();
}

void IssueChartCache::onTextMessageDeleted(const TextMessage &textMessage)
{
    if (isIssue(textMessage))
        clear();
}

} // namespace storage_cache_impl
