#include "TextMessageEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

TextMessageEngineImpl::TextMessageEngineImpl(Storage *storage, Engine *engine)
    : TextMessageEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 TextMessageEngineImpl::nextTextMessageId()
{
    qCritical() << "Not implemented yet";
    return 0;
}

void TextMessageEngineImpl::createTextMessage(const TextMessage &)
{
    qCritical() << "Not implemented yet";
}

qint64 TextMessageEngineImpl::createTextMessage(qint64, qint64, qint64, const TextMessageType &, const TextMarkupType &,
                                                const QString &, const TextMessageProperties &)
{
    qCritical() << "Not implemented yet";
    return 0;
}

void TextMessageEngineImpl::updateTextMessage(const TextMessage &)
{
    qCritical() << "Not implemented yet";
}

void TextMessageEngineImpl::createOrUpdateTextMessages(const QList<TextMessage> &)
{
    qCritical() << "Not implemented yet";
}

void TextMessageEngineImpl::deleteTextMessageByTextMessageId(qint64)
{
    qCritical() << "Not implemented yet";
}

void TextMessageEngineImpl::deleteTextMessagesByUserId(qint64)
{
    qCritical() << "Not implemented yet";
}

void TextMessageEngineImpl::deleteTextMessagesByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
}

void TextMessageEngineImpl::deleteTextMessagesByRoomIdAndRange(qint64, const EntityIdRange &)
{
    qCritical() << "Not implemented yet";
}

TextMessage TextMessageEngineImpl::findTextMessageByTextMessageId(qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessage TextMessageEngineImpl::findPreviousTextMessage(qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessage TextMessageEngineImpl::findLastTextMessageByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessage TextMessageEngineImpl::findLastTextMessageByUserIdAndRoomId(qint64, qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessage TextMessageEngineImpl::findLastTopLevelTextMessageByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessage TextMessageEngineImpl::findLastTopLevelTextMessageByUserIdAndRoomId(qint64, qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessage TextMessageEngineImpl::findLastDiscussionTextMessageByUserId(qint64, qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessage();
}

TextMessageSet TextMessageEngineImpl::textMessagesByTextMessageIdsAndUserId(const QList<qint64> &, qint64)
{
    qCritical() << "Not implemented yet";
    return TextMessageSet();
}

TextMessageSet TextMessageEngineImpl::textMessagesByRoomIdsAndType(const FlatSet<qint64> &, const TextMessageType &)
{
    qCritical() << "Not implemented yet";
    return TextMessageSet();
}

IssueChart TextMessageEngineImpl::issueChartByRoomIds(const IssueChartFilter &)
{
    qCritical() << "Not implemented yet";
    return IssueChart();
}

QList<qint64> TextMessageEngineImpl::meetingsByUserId(qint64)
{
    qCritical() << "Not implemented yet";
    return QList<qint64>();
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMapByRoomIdAndRange(qint64,
                                                                                                const EntityIdRange &)
{
    qCritical() << "Not implemented yet";
    return EntityIdToLastModifiedMap();
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMapByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return EntityIdToLastModifiedMap();
}

DiscussionChart TextMessageEngineImpl::discussionChartByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return DiscussionChart();
}

FlatSet<qint64> TextMessageEngineImpl::discussionTextMessageIdsByTopLevelTextMessageId(qint64) const
{
    qCritical() << "Not implemented yet";
    return FlatSet<qint64>();
}

FlatSet<qint64> TextMessageEngineImpl::discussionUserIdsByTopLevelTextMessageId(qint64) const
{
    qCritical() << "Not implemented yet";
    return FlatSet<qint64>();
}

QByteArray TextMessageEngineImpl::textMessageSummaryChecksumsByRoomId(qint64, int)
{
    qCritical() << "Not implemented yet";
    return QByteArray();
}

TextMessageSet TextMessageEngineImpl::latestTextMessagesByRoomId(qint64, qint64, int)
{
    qCritical() << "Not implemented yet";
    return TextMessageSet();
}

TextMessageSet TextMessageEngineImpl::textMessagesBefore(qint64, qint64, qint64, int)
{
    qCritical() << "Not implemented yet";
    return TextMessageSet();
}

TextMessageSet TextMessageEngineImpl::textMessagesAfter(qint64, qint64, qint64, int)
{
    qCritical() << "Not implemented yet";
    return TextMessageSet();
}

void TextMessageEngineImpl::setTextMessageReadTimestamps(qint64, const QMap<qint64, qint64> &)
{
    qCritical() << "Not implemented yet";
}

UnreadTextMessagesSummary TextMessageEngineImpl::unreadTextMessagesSummaryByUserId(qint64)
{
    qCritical() << "Not implemented yet";
    return UnreadTextMessagesSummary();
}

void TextMessageEngineImpl::markTextMessagesAsRead(const QList<qint64> &, qint64)
{
    qCritical() << "Not implemented yet";
}

void TextMessageEngineImpl::markTextMessagesInRoomAsRead(qint64, qint64)
{
    qCritical() << "Not implemented yet";
}

FlatSet<qint64> TextMessageEngineImpl::textMessageUserIdsByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return FlatSet<qint64>();
}

qint64 TextMessageEngineImpl::textMessageCount()
{
    qCritical() << "Not implemented yet";
    return 0;
}

} // namespace engine_impl
