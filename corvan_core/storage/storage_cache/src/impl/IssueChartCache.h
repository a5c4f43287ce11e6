#pragma once

#include "IssueChart.h"
#include "IssueChartFilter.h"

#include <QHash>

class Storage;
class TextMessage;
class TextMessageDao;

namespace storage_cache_impl {

// The issue chart of each filter asked about since the last change of an
// issue message. A filter without rooms means every room there is now, so
// it is keyed by the rooms it stands for.
class IssueChartCache
{
public:
    // dao computes a chart on a miss; storage lists the rooms.
    IssueChartCache(TextMessageDao *dao, Storage *storage);

    IssueChart issueChart(const IssueChartFilter &filter);

    void onTextMessageInserted(const TextMessage &textMessage);
    void onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage);
    void onTextMessageDeleted(const TextMessage &textMessage);

    void clear() { m_chartsByFilter.clear(); }
    qsizetype size() const { return m_chartsByFilter.size(); }

private:
    TextMessageDao *m_dao;
    Storage *m_storage;
    QHash<IssueChartFilter, IssueChart> m_chartsByFilter;
};

} // namespace storage_cache_impl
