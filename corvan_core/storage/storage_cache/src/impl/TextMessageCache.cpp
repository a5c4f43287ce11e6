#include "TextMessageCache.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "DiscussionChartCache.h"
#include "IdToLastModifiedCache.h"
#include "IssueChartCache.h"
#include "LruHash.h"
#include "StringUtil.h"
#include "SummaryChecksumCache.h"
#include "ToStringBuilder.h"
#include "UnreadTextMessagesSummaryCache.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace storage_cache_impl {

TextMessageCache::TextMessageCache(TextMessageDao *dao, Storage *storage)
    : m_dao(dao)
    , m_textMessageHash(std::make_unique<LruHash<TextMessage>>(
          TextMessageCapacity, [dao](qint64 id) { return dao->selectTextMessageByTextMessageId(id); }))
    , m_textMessageIdToLastModifiedCache(std::make_unique<IdToLastModifiedCache>(
          [dao](qint64 roomId) { return dao->selectTextMessageIdToLastModifiedMapByRoomId(roomId); }))
    , m_unreadTextMessagesSummaryCache(std::make_unique<UnreadTextMessagesSummaryCache>(dao, storage))
    , m_textMessageSummaryChecksumCache(std::make_unique<SummaryChecksumCache>(
          [this](qint64 roomId) { return selectTextMessageIdToLastModifiedMapByRoomId(roomId); }))
    , m_discussionChartCache(std::make_unique<DiscussionChartCache>(dao))
    , m_issueChartCache(std::make_unique<IssueChartCache>(dao, storage))
{
}

TextMessageCache::~TextMessageCache()
{
    m_issueChartCache.reset();
    m_discussionChartCache.reset();
    m_userIdsByRoomIdCache.clear();
    m_textMessageSummaryChecksumCache.reset();
    m_unreadTextMessagesSummaryCache.reset();
    m_textMessageIdToLastModifiedCache.reset();
    m_textMessageHash.reset();
}

qint64 TextMessageCache::nextTextMessageId()
{
    return m_dao->nextTextMessageId();
}

void TextMessageCache::insertTextMessage(const TextMessage &textMessage)
{
    const qint64 textMessageId = textMessage.textMessageId();
    if (!m_dao->selectTextMessageByTextMessageId(textMessageId).isNull()) {
        qCritical() << "TextMessage already exists in database.";
        return;
    }
    m_dao->insertTextMessage(textMessage);
    // The members follow the row as stored, which is what later reads see.
    const TextMessage stored = m_dao->selectTextMessageByTextMessageId(textMessageId);
    if (stored.isNull()) {
        qCritical() << "Could not insert TextMessage into database";
        return;
    }
    onTextMessageInserted(stored);
}

void TextMessageCache::updateTextMessage(const TextMessage &textMessage)
{
    const qint64 textMessageId = textMessage.textMessageId();
    const TextMessage old = m_dao->selectTextMessageByTextMessageId(textMessageId);
    if (old.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_dao->updateTextMessage(textMessage);
    const TextMessage stored = m_dao->selectTextMessageByTextMessageId(textMessageId);
    if (stored != textMessage)
        qCritical() << "Could not update TextMessage in database.";
    // Whatever the table now holds replaces the old value in every member.
    if (stored.isNull())
        onTextMessageDeleted(old);
    else
        onTextMessageUpdated(stored, old);
}

void TextMessageCache::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    const TextMessage textMessage = selectTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_dao->deleteTextMessageByTextMessageId(textMessageId);
    onTextMessageDeleted(textMessage);
}

void TextMessageCache::deleteTextMessagesByUserId(qint64 userId)
{
    clear();
    m_dao->deleteTextMessagesByUserId(userId);
}

void TextMessageCache::deleteTextMessagesByRoomId(qint64 roomId)
{
    clear();
    m_dao->deleteTextMessagesByRoomId(roomId);
}

void TextMessageCache::deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range)
{
    clear();
    m_dao->deleteTextMessagesByRoomIdAndRange(roomId, range);
}

TextMessage TextMessageCache::selectTextMessageByTextMessageId(qint64 textMessageId)
{
    return m_textMessageHash->value(textMessageId);
}

TextMessage TextMessageCache::selectLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_dao->selectLastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageCache::selectLastTopLevelTextMessageByRoomId(qint64 roomId)
{
    // Asked for each room of every room list a client reads.
    const auto entry = m_lastTopLevelIdByRoomIdCache.constFind(roomId);
    if (entry == m_lastTopLevelIdByRoomIdCache.cend()) {
        const TextMessage last = m_dao->selectLastTopLevelTextMessageByRoomId(roomId);
        m_lastTopLevelIdByRoomIdCache.insert(roomId, last.isNull() ? 0 : last.textMessageId());
        return last;
    }
    return *entry == 0 ? TextMessage() : m_textMessageHash->value(*entry);
}

TextMessageSet TextMessageCache::selectTextMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                                    const TextMessageType &textMessageType)
{
    return m_dao->selectTextMessagesByRoomIdsAndType(roomIds, textMessageType);
}

IssueChart TextMessageCache::selectIssueChartByRoomIds(const IssueChartFilter &filter)
{
    return m_issueChartCache->issueChart(filter);
}

FlatSet<qint64> TextMessageCache::selectAllTextMessageIds()
{
    return m_dao->selectAllTextMessageIds();
}

FlatSet<qint64> TextMessageCache::selectTextMessageIdsByUserId(qint64 userId)
{
    return m_dao->selectTextMessageIdsByUserId(userId);
}

FlatSet<qint64> TextMessageCache::selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_dao->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
}

FlatSet<qint64> TextMessageCache::selectTextMessageRoomIdsByUserId(qint64 userId)
{
    return m_dao->selectTextMessageRoomIdsByUserId(userId);
}

TextMessageSet TextMessageCache::selectTextMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds)
{
    // The ids not kept are read in one query: a client's list of thousands
    // of unknown ids cost a query, and a lock of the log, each.
    QList<TextMessage> found;
    QList<qint64> notKept;
    for (const qint64 textMessageId : textMessageIds.list()) {
        if (m_textMessageHash->contains(textMessageId))
            found.append(m_textMessageHash->value(textMessageId));
        else
            notKept.append(textMessageId);
    }
    if (!notKept.isEmpty()) {
        const TextMessageSet read = m_dao->selectTextMessagesByTextMessageIds(FlatSet<qint64>(notKept));
        for (const TextMessage &textMessage : read.textMessages()) {
            m_textMessageHash->insert(textMessage.textMessageId(), textMessage);
            found.append(textMessage);
        }
    }
    return TextMessageSet(found);
}

EntityIdToLastModifiedMap TextMessageCache::selectTextMessageIdToLastModifiedMapByRoomId(qint64 roomId)
{
    return m_textMessageIdToLastModifiedCache->map(roomId);
}

EntityIdToLastModifiedMap TextMessageCache::selectTextMessageIdToLastModifiedMapByRoomIdAndRange(
    qint64 roomId, const EntityIdRange &range)
{
    return m_textMessageIdToLastModifiedCache->mapInRange(roomId, range);
}

QByteArray TextMessageCache::selectTextMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize)
{
    return m_textMessageSummaryChecksumCache->checksum(roomId, pageSize);
}

TextMessageSet TextMessageCache::selectLatestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId, int limit)
{
    return m_dao->selectLatestTextMessagesByRoomId(roomId, afterTextMessageId, limit);
}

TextMessageSet TextMessageCache::selectTextMessagesBefore(qint64 roomId, qint64 parentTextMessageId,
                                                          qint64 textMessageId, int limit)
{
    if (!TextMessage::hasParentTextMessage(parentTextMessageId))
        return m_dao->selectTextMessagesBefore(roomId, parentTextMessageId, textMessageId, limit);
    if (textMessageId == std::numeric_limits<qint64>::min())
        return TextMessageSet();
    return discussionPage(roomId, parentTextMessageId, std::numeric_limits<qint64>::min(), textMessageId - 1, limit,
                          true);
}

TextMessageSet TextMessageCache::selectTextMessagesAfter(qint64 roomId, qint64 parentTextMessageId,
                                                         qint64 textMessageId, int limit)
{
    if (!TextMessage::hasParentTextMessage(parentTextMessageId))
        return m_dao->selectTextMessagesAfter(roomId, parentTextMessageId, textMessageId, limit);
    if (textMessageId == std::numeric_limits<qint64>::max())
        return TextMessageSet();
    return discussionPage(roomId, parentTextMessageId, textMessageId + 1, std::numeric_limits<qint64>::max(), limit,
                          false);
}

UnreadTextMessagesSummary TextMessageCache::selectUnreadTextMessagesSummaryByUserId(qint64 userId)
{
    return m_unreadTextMessagesSummaryCache->summary(userId);
}

FlatSet<qint64> TextMessageCache::selectUnreadTextMessageIdsByRoomId(qint64 roomId, qint64 userId)
{
    return m_dao->selectUnreadTextMessageIdsByRoomId(roomId, userId);
}

void TextMessageCache::markTextMessagesAsRead(const FlatSet<qint64> &textMessageIds, qint64 readerUserId,
                                              qint64 readUtcMillis)
{
    m_dao->markTextMessagesAsRead(textMessageIds, readerUserId, readUtcMillis);
    m_textMessageHash->clear();
    m_unreadTextMessagesSummaryCache->onTextMessagesMarkedAsRead(readerUserId, textMessageIds);
}

FlatSet<qint64> TextMessageCache::markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId,
                                                               qint64 readUtcMillis)
{
    const FlatSet<qint64> marked = m_dao->markTextMessagesInRoomAsRead(roomId, readerUserId, readUtcMillis);
    m_textMessageHash->clear();
    m_unreadTextMessagesSummaryCache->onTextMessagesInRoomMarkedAsRead(readerUserId, roomId);
    return marked;
}

FlatSet<qint64> TextMessageCache::selectTextMessageUserIdsByRoomId(qint64 roomId)
{
    auto entry = m_userIdsByRoomIdCache.constFind(roomId);
    if (entry == m_userIdsByRoomIdCache.cend())
        entry = m_userIdsByRoomIdCache.insert(roomId, m_dao->selectTextMessageUserIdsByRoomId(roomId));
    return *entry;
}

DiscussionChart TextMessageCache::selectDiscussionChartByRoomId(qint64 roomId)
{
    return m_discussionChartCache->chart(roomId);
}

qint64 TextMessageCache::countTextMessages()
{
    return m_dao->countTextMessages();
}

EntityIdRange TextMessageCache::selectTextMessageIdRangeByRoomIdAndTimeRange(qint64 roomId,
                                                                             const TimeRange &timeRange)
{
    return m_dao->selectTextMessageIdRangeByRoomIdAndTimeRange(roomId, timeRange);
}

void TextMessageCache::onUserToRoomRelationChanged(qint64 userId, qint64 roomId)
{
    m_unreadTextMessagesSummaryCache->onUserToRoomRelationChanged(userId, roomId);
}

void TextMessageCache::clear()
{
    m_textMessageHash->clear();
    m_textMessageIdToLastModifiedCache->clear();
    m_unreadTextMessagesSummaryCache->clear();
    m_textMessageSummaryChecksumCache->clear();
    m_userIdsByRoomIdCache.clear();
    m_lastTopLevelIdByRoomIdCache.clear();
    m_discussionChartCache->clear();
    m_issueChartCache->clear();
}

QString TextMessageCache::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(
        QStringLiteral("storage_cache_impl::TextMessageCache::toString")));
    builder.add(QStringLiteral("m_textMessageHash.size()"), QString::number(m_textMessageHash->size()));
    builder.add(QStringLiteral("m_textMessageIdToLastModifiedCache.size()"),
                QString::number(m_textMessageIdToLastModifiedCache->size()));
    builder.add(QStringLiteral("m_unreadTextMessagesSummaryCache.size()"),
                QString::number(m_unreadTextMessagesSummaryCache->size()));
    builder.add(QStringLiteral("m_textMessageSummaryChecksumCache.size()"),
                QString::number(m_textMessageSummaryChecksumCache->size()));
    builder.add(QStringLiteral("m_userIdsByRoomIdCache.size()"), QString::number(m_userIdsByRoomIdCache.size()));
    builder.add(QStringLiteral("m_lastTopLevelIdByRoomIdCache.size()"),
                QString::number(m_lastTopLevelIdByRoomIdCache.size()));
    builder.add(QStringLiteral("m_discussionChartCache.size()"), QString::number(m_discussionChartCache->size()));
    builder.add(QStringLiteral("m_issueChartCache.size()"), QString::number(m_issueChartCache->size()));
    return builder.toString();
}

QByteArray TextMessageCache::toByteArray() const
{
    ArgList args;
    args.appendByteArray(m_unreadTextMessagesSummaryCache->toByteArray());
    args.appendByteArray(m_discussionChartCache->toByteArray());
    args.appendByteArray(m_textMessageSummaryChecksumCache->toByteArray());
    return args.bytes();
}

bool TextMessageCache::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    if (!m_unreadTextMessagesSummaryCache->fromByteArray(reader.readByteArray()))
        return false;
    if (!m_discussionChartCache->fromByteArray(reader.readByteArray()))
        return false;
    if (!m_textMessageSummaryChecksumCache->fromByteArray(reader.readByteArray()))
        return false;
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    return true;
}

void TextMessageCache::onTextMessageInserted(const TextMessage &textMessage)
{
    const qint64 roomId = textMessage.roomId();
    m_textMessageHash->remove(textMessage.textMessageId());
    m_unreadTextMessagesSummaryCache->onTextMessageInserted(textMessage);
    m_textMessageIdToLastModifiedCache->set(roomId, textMessage.textMessageId(), textMessage.lastModifiedUtcMillis());
    m_textMessageSummaryChecksumCache->invalidateRoom(roomId);
    insertAuthor(textMessage);
    if (textMessage.parentTextMessageId() < 1) {
        const auto last = m_lastTopLevelIdByRoomIdCache.find(roomId);
        if (last != m_lastTopLevelIdByRoomIdCache.end() && *last < textMessage.textMessageId())
            *last = textMessage.textMessageId();
    }
    m_discussionChartCache->onTextMessageInserted(textMessage);
    m_issueChartCache->onTextMessageInserted(textMessage);
}

void TextMessageCache::onTextMessageUpdated(const TextMessage &textMessage, const TextMessage &oldTextMessage)
{
    m_textMessageHash->remove(oldTextMessage.textMessageId());
    m_textMessageHash->remove(textMessage.textMessageId());
    m_unreadTextMessagesSummaryCache->onTextMessageUpdated(textMessage, oldTextMessage);
    m_textMessageIdToLastModifiedCache->remove(oldTextMessage.roomId(), oldTextMessage.textMessageId());
    m_textMessageIdToLastModifiedCache->set(textMessage.roomId(), textMessage.textMessageId(),
                                            textMessage.lastModifiedUtcMillis());
    m_textMessageSummaryChecksumCache->invalidateRoom(textMessage.roomId());
    m_textMessageSummaryChecksumCache->invalidateRoom(oldTextMessage.roomId());
    if (!textMessage.hasSameIds(oldTextMessage)) {
        removeAuthorIfGone(oldTextMessage);
        insertAuthor(textMessage);
        m_lastTopLevelIdByRoomIdCache.remove(oldTextMessage.roomId());
        m_lastTopLevelIdByRoomIdCache.remove(textMessage.roomId());
    }
    m_discussionChartCache->onTextMessageUpdated(textMessage, oldTextMessage);
    m_issueChartCache->onTextMessageUpdated(textMessage, oldTextMessage);
}

void TextMessageCache::onTextMessageDeleted(const TextMessage &textMessage)
{
    const qint64 roomId = textMessage.roomId();
    m_textMessageHash->remove(textMessage.textMessageId());
    m_unreadTextMessagesSummaryCache->onTextMessageDeleted(textMessage);
    m_textMessageIdToLastModifiedCache->remove(roomId, textMessage.textMessageId());
    m_textMessageSummaryChecksumCache->invalidateRoom(roomId);
    removeAuthorIfGone(textMessage);
    if (m_lastTopLevelIdByRoomIdCache.value(roomId) == textMessage.textMessageId())
        m_lastTopLevelIdByRoomIdCache.remove(roomId);
    m_discussionChartCache->onTextMessageDeleted(textMessage);
    m_issueChartCache->onTextMessageDeleted(textMessage);
}

TextMessageSet TextMessageCache::discussionPage(qint64 roomId, qint64 parentTextMessageId, qint64 firstId,
                                                qint64 lastId, int limit, bool isHighest)
{
    // The room's chart holds each discussion's replies: the table has no
    // index on the parent and would step through every message of the room.
    const FlatSet<qint64> replyIds = m_discussionChartCache->chart(roomId).discussionTextMessageIds(parentTextMessageId);
    const QList<qint64> &ids = replyIds.list();
    auto first = std::lower_bound(ids.cbegin(), ids.cend(), firstId);
    auto last = std::upper_bound(first, ids.cend(), lastId);
    if (limit >= 0 && last - first > limit) {
        if (isHighest)
            first = last - limit;
        else
            last = first + limit;
    }
    if (first == last)
        return TextMessageSet();
    return selectTextMessagesByTextMessageIds(FlatSet<qint64>(QList<qint64>(first, last)));
}

void TextMessageCache::insertAuthor(const TextMessage &textMessage)
{
    // Loaded after the write, so the set already holds the author.
    auto entry = m_userIdsByRoomIdCache.find(textMessage.roomId());
    if (entry == m_userIdsByRoomIdCache.end())
        entry = m_userIdsByRoomIdCache.insert(textMessage.roomId(),
                                              m_dao->selectTextMessageUserIdsByRoomId(textMessage.roomId()));
    entry->insert(textMessage.userId());
}

void TextMessageCache::removeAuthorIfGone(const TextMessage &textMessage)
{
    const auto entry = m_userIdsByRoomIdCache.find(textMessage.roomId());
    if (entry == m_userIdsByRoomIdCache.end())
        return;
    // After the table write: one search through the author's index, where
    // loading the room's authors again would step through the whole room.
    if (m_dao->selectLastTextMessageByUserIdAndRoomId(textMessage.userId(), textMessage.roomId()).isNull())
        entry->remove(textMessage.userId());
}

} // namespace storage_cache_impl
