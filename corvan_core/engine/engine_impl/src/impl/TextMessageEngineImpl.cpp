/*
 * Creates, changes, deletes and finds text messages, and announces the changes through
 * engineEvent. Writes pass through the do... methods, which check author, room and parent, store
 * the row and report success, while their callers emit the events, so a batch gives one event per
 * kind of change. A message whose ids or parent change is not updated in place but deleted and
 * created again. Each deletion ends in deleteTextMessageCascade, which removes replies and
 * attachments before the message itself. Replies are found through the room's DiscussionChart, and
 * most lookups go straight to the DAO.
 */
#include "TextMessageEngineImpl.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "Engine.h"
#include "EngineError.h"
#include "LocalDataItemEngine.h"
#include "ModificationTime.h"
#include "RoomDao.h"
#include "RoomEngine.h"
#include "Storage.h"
#include "TextMessageDao.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserDao.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <vector>

namespace engine_impl {

namespace {

// The message with new read marks and modification time, all else kept.
TextMessage textMessageWithReadTimestamps(const TextMessage &textMessage,
                                          const TextMessageReadTimestamps &readTimestamps,
                                          qint64 lastEditedUtcMillis, qint64 lastModifiedUtcMillis)
{
    // The edit time comes from the argument, not from the message: creation passes the current
    // time, while setting read marks passes the old edit time back, so that reading does not count
    // as editing.
    const TextMessageProperties &p = textMessage.properties();
    const TextMessageProperties properties(p.priority(), lastEditedUtcMillis, readTimestamps, p.issueType(),
                                           p.issueStatus(), p.issueAssignees(), p.dateTimeDuration(),
                                           p.repliedToTextMessageId(), p.textMessageUserReactions());
    return TextMessage(textMessage.textMessageId(), textMessage.userId(), textMessage.roomId(),
                       textMessage.parentTextMessageId(), textMessage.textMessageType(), textMessage.textMarkupType(),
                       textMessage.text(), properties, textMessage.createdUtcMillis(), lastModifiedUtcMillis);
}

// QMap yields its values in ascending key order, so the set is built from messages in id order
// with each id once.
TextMessageSet textMessageSetOf(const QMap<qint64, TextMessage> &textMessages)
{
    return TextMessageSet(textMessages.values());
}

} // namespace

TextMessageEngineImpl::TextMessageEngineImpl(Storage *storage, Engine *engine)
    : TextMessageEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 TextMessageEngineImpl::nextTextMessageId()
{
    return m_storage->textMessageDao()->nextTextMessageId();
}

// Stores the message as given, with the caller's id, times and parent, unlike the overload below,
// which fills these in. A refusal shows only in the log, since nothing is returned.
void TextMessageEngineImpl::createTextMessage(const TextMessage &textMessage)
{
    createAndAnnounceTextMessage(textMessage);
}

// Builds the whole message from its parts, drawing the id and setting the times here. Returns the
// new id, or 0 when the author, room or parent is refused.
qint64 TextMessageEngineImpl::createTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                                                const TextMessageType &textMessageType,
                                                const TextMarkupType &textMarkupType, const QString &text,
                                                const TextMessageProperties &properties)
{
    // One clock reading serves as creation, edit and modification time and as the author's read
    // mark, so all four are equal in a new message.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The author has read his message when it is created.
    TextMessageReadTimestamps readTimestamps;
    // The marks start from an empty map, so any read marks in the properties passed in are
    // replaced by this single one.
    readTimestamps.insert(userId, now);
    const qint64 textMessageId = m_engine->textMessageEngine()->nextTextMessageId();
    // Any parent not above 0 makes a top-level message, and a top-level
    // message is stored with 0: the room's pages and the clearing of its
    // history find top-level messages by that value alone.
    const qint64 storedParentTextMessageId =
        TextMessage::hasParentTextMessage(parentTextMessageId) ? parentTextMessageId : 0;
    // The draft still carries the caller's properties unchanged; the call below swaps in the read
    // mark and the edit time before anything is stored.
    const TextMessage draft(textMessageId, userId, roomId, storedParentTextMessageId, textMessageType, textMarkupType,
                            text, properties, now, now);
    if (!createAndAnnounceTextMessage(textMessageWithReadTimestamps(draft, readTimestamps, now, now)))
        return 0; // the drawn id names no message
    return textMessageId;
}

void TextMessageEngineImpl::updateTextMessage(const TextMessage &textMessage)
{
    // A copy is needed because doUpdateTextMessage changes the modification time in it. The event
    // then carries the message as it was stored, not as it was passed in.
    TextMessage written = textMessage;
    TextMessage oldTextMessage;
    if (!doUpdateTextMessage(&written, &oldTextMessage))
        return;
    emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet(written), TextMessageSet(oldTextMessage)));
}

// Each message takes one of three ways: unknown id, create; known id with other ids or parent,
// re-create; otherwise update in place. A refused message is logged and left out of the events,
// and the rest of the list is still processed.
void TextMessageEngineImpl::createOrUpdateTextMessages(const QList<TextMessage> &textMessages)
{
    QMap<qint64, TextMessage> created;
    QMap<qint64, TextMessage> updated;
    QMap<qint64, TextMessage> old;
    for (const TextMessage &textMessage : textMessages) {
        const qint64 textMessageId = textMessage.textMessageId();
        // Looked up afresh for each message, so an id listed twice finds, the second time, the row
        // that its first occurrence wrote.
        const TextMessage existing = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
        if (existing.isNull()) {
            if (doCreateTextMessage(textMessage))
                created.insert(textMessageId, textMessage);
        } else if (!textMessage.hasSameIds(existing)) {
            // A moved message is reported as created here, whereas updateTextMessage reports the
            // same move as an update. The deletion of the old row is announced separately by the
            // cascade, before the created event.
            if (recreateTextMessage(textMessage, existing))
                created.insert(textMessageId, textMessage);
        } else {
            TextMessage written = textMessage;
            TextMessage oldTextMessage;
            if (doUpdateTextMessage(&written, &oldTextMessage)) {
                // Both maps are filled only after a successful write, so each updated message has
                // its former state under the same id in the other map.
                updated.insert(textMessageId, written);
                old.insert(oldTextMessage.textMessageId(), oldTextMessage);
            }
        }
    }
    // The events wait until the loop is done, so a subscriber that reads storage finds every
    // message of the batch in place. A kind with no messages emits nothing.
    if (!created.isEmpty())
        emit engineEvent(TextMessagesCreatedEngineEvent(textMessageSetOf(created), false));
    if (!updated.isEmpty())
        emit engineEvent(TextMessagesUpdatedEngineEvent(textMessageSetOf(updated), textMessageSetOf(old)));
}

void TextMessageEngineImpl::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    deleteTextMessageCascade(textMessageId);
}

void TextMessageEngineImpl::deleteTextMessagesByUserId(qint64 userId)
{
    // Each message goes through the cascade, so replies by other users to this user's messages are
    // deleted as well.
    deleteTextMessages(m_storage->textMessageDao()->selectTextMessageIdsByUserId(userId));
}

void TextMessageEngineImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    deleteTextMessages(m_storage->textMessageDao()->selectTextMessageIdToLastModifiedMapByRoomId(roomId).entityIds());
}

void TextMessageEngineImpl::deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range)
{
    // The range only picks the messages to start from. If it covers message 15 and that has a
    // reply 40 outside the range, 40 is deleted too.
    deleteTextMessages(
        m_storage->textMessageDao()->selectTextMessageIdToLastModifiedMapByRoomIdAndRange(roomId, range).entityIds());
}

TextMessage TextMessageEngineImpl::findTextMessageByTextMessageId(qint64 textMessageId)
{
    return m_storage->textMessageDao()->selectTextMessageByTextMessageId(textMessageId);
}

// Returns the message with the next lower id in the same room, counting replies and top-level
// messages alike. The result is null when the given message does not exist or is the first of its
// room.
TextMessage TextMessageEngineImpl::findPreviousTextMessage(qint64 textMessageId)
{
    TextMessageDao *dao = m_storage->textMessageDao();
    const TextMessage textMessage = dao->selectTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return TextMessage();
    const EntityIdToLastModifiedMap map = dao->selectTextMessageIdToLastModifiedMapByRoomId(textMessage.roomId());
    const FlatSet<qint64> ids = map.entityIds();
    // Needs ids in ascending order. With ids 3, 8, 12 and the message 8, the iterator points at 8
    // and the entry before it is 3; for message 3 it is the beginning, and there is no entry
    // before it to step back to.
    const auto it = std::lower_bound(ids.list().cbegin(), ids.list().cend(), textMessageId);
    if (it == ids.list().cbegin())
        return TextMessage();
    return dao->selectTextMessageByTextMessageId(*std::prev(it));
}

TextMessage TextMessageEngineImpl::findLastTextMessageByRoomId(qint64 roomId)
{
    // Asks for the latest messages after id 0 with a limit of one, so the set holds at most one
    // message and is empty for a room without messages.
    const TextMessageSet latest = m_storage->textMessageDao()->selectLatestTextMessagesByRoomId(roomId, 0, 1);
    return latest.isEmpty() ? TextMessage() : latest.textMessages().constFirst();
}

TextMessage TextMessageEngineImpl::findLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_storage->textMessageDao()->selectLastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageEngineImpl::findLastTopLevelTextMessageByRoomId(qint64 roomId)
{
    return m_storage->textMessageDao()->selectLastTopLevelTextMessageByRoomId(roomId);
}

TextMessage TextMessageEngineImpl::findLastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    TextMessageDao *dao = m_storage->textMessageDao();
    const FlatSet<qint64> ids = dao->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
    // Walks from the highest id down and stops at the first message without a parent. With ids 4,
    // 9 and 11, where 9 and 11 are replies, it reads three messages and returns 4. "Last" thus
    // means the highest id, not the latest time.
    for (auto it = ids.list().crbegin(); it != ids.list().crend(); ++it) {
        const TextMessage textMessage = dao->selectTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && !textMessage.hasParentTextMessage())
            return textMessage;
    }
    return TextMessage();
}

// Finds the user's message with the highest id in the discussion. For an id that names no message
// or names a reply, the id list comes back empty after a log line, and only the given id itself is
// examined.
TextMessage TextMessageEngineImpl::findLastDiscussionTextMessageByUserId(qint64 userId, qint64 topLevelTextMessageId)
{
    // The top-level message belongs to its discussion.
    FlatSet<qint64> ids = discussionTextMessageIdsByTopLevelTextMessageId(topLevelTextMessageId);
    ids.insert(topLevelTextMessageId);
    TextMessageDao *dao = m_storage->textMessageDao();
    for (auto it = ids.list().crbegin(); it != ids.list().crend(); ++it) {
        const TextMessage textMessage = dao->selectTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && textMessage.userId() == userId)
            return textMessage;
    }
    return TextMessage();
}

TextMessageSet TextMessageEngineImpl::textMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds)
{
    return m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(textMessageIds);
}

// Narrows the result to rooms the user is related to. Messages in other rooms are dropped without
// a log line, so a caller has to compare ids to notice that some are absent.
TextMessageSet TextMessageEngineImpl::textMessagesByTextMessageIdsAndUserId(const QList<qint64> &textMessageIds,
                                                                            qint64 userId)
{
    const TextMessageSet textMessages =
        m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(FlatSet<qint64>(textMessageIds));
    // Fetched once as a set, so the loop needs no storage access per message to decide on
    // visibility.
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId);
    QList<TextMessage> visible;
    visible.reserve(textMessages.size());
    for (const TextMessage &textMessage : textMessages.textMessages()) {
        if (roomIds.contains(textMessage.roomId()))
            visible.append(textMessage);
    }
    return TextMessageSet(visible);
}

TextMessageSet TextMessageEngineImpl::textMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                                   const TextMessageType &textMessageType)
{
    return m_storage->textMessageDao()->selectTextMessagesByRoomIdsAndType(roomIds, textMessageType);
}

IssueChart TextMessageEngineImpl::issueChartByRoomIds(const IssueChartFilter &filter)
{
    return m_storage->textMessageDao()->selectIssueChartByRoomIds(filter);
}

// Returns the ids of the meetings in all the user's rooms, ordered by their start time rather than
// by id.
QList<qint64> TextMessageEngineImpl::meetingsByUserId(qint64 userId)
{
    const FlatSet<qint64> roomIds = m_engine->roomEngine()->roomsByUserId(userId).roomIds();
    // A user without rooms has no meetings, so no message query is made.
    if (roomIds.list().isEmpty())
        return QList<qint64>();
    QList<TextMessage> meetings =
        m_engine->textMessageEngine()->textMessagesByRoomIdsAndType(roomIds, TextMessageType::Meeting).textMessages();
    // Stable, so meetings that start together stay in id order.
    std::stable_sort(meetings.begin(), meetings.end(), [](const TextMessage &a, const TextMessage &b) {
        // With meetings 5 and 8 starting at 900 and meeting 6 at 300, the order becomes 6, 5, 8:
        // the equal starts keep the order in which they came.
        return a.properties().dateTimeDuration().dateTimeUtcMillis()
               < b.properties().dateTimeDuration().dateTimeUtcMillis();
    });
    QList<qint64> textMessageIds;
    textMessageIds.reserve(meetings.size());
    for (const TextMessage &meeting : std::as_const(meetings))
        textMessageIds.append(meeting.textMessageId());
    return textMessageIds;
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMapByRoomIdAndRange(
    qint64 roomId, const EntityIdRange &range)
{
    return m_storage->textMessageDao()->selectTextMessageIdToLastModifiedMapByRoomIdAndRange(roomId, range);
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMapByRoomId(qint64 roomId)
{
    return m_storage->textMessageDao()->selectTextMessageIdToLastModifiedMapByRoomId(roomId);
}

DiscussionChart TextMessageEngineImpl::discussionChartByRoomId(qint64 roomId)
{
    return m_storage->textMessageDao()->selectDiscussionChartByRoomId(roomId);
}

// Returns the reply ids without the top-level message itself. An empty result can mean a message
// without replies, an unknown id or the id of a reply; the last two are told apart only by the
// log.
FlatSet<qint64> TextMessageEngineImpl::discussionTextMessageIdsByTopLevelTextMessageId(
    qint64 topLevelTextMessageId) const
{
    TextMessageDao *dao = m_storage->textMessageDao();
    const TextMessage textMessage = dao->selectTextMessageByTextMessageId(topLevelTextMessageId);
    if (textMessage.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(topLevelTextMessageId);
        return FlatSet<qint64>();
    }
    if (textMessage.hasParentTextMessage()) {
        qCritical().noquote() << EngineError::topLevelTextMessageExpectedByTextMessageId(topLevelTextMessageId);
        return FlatSet<qint64>();
    }
    // The chart covers the whole room, and the replies of this one message are picked from it.
    // This is why the message has to be read first: it supplies the room id.
    return dao->selectDiscussionChartByRoomId(textMessage.roomId()).discussionTextMessageIds(topLevelTextMessageId);
}

// Collects the authors of the replies, each once. The author of the top-level message is included
// only if he also replied.
FlatSet<qint64> TextMessageEngineImpl::discussionUserIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const
{
    const FlatSet<qint64> replyIds = discussionTextMessageIdsByTopLevelTextMessageId(topLevelTextMessageId);
    if (replyIds.list().isEmpty())
        return FlatSet<qint64>();
    const TextMessageSet replies = m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(replyIds);
    // Both lists ascend by id: walk them side by side.
    const QList<TextMessage> &found = replies.textMessages();
    FlatSet<qint64> userIds;
    // The index only moves forward, so the walk is linear. With reply ids 4, 7, 9 and found
    // messages 4 and 9, it stands at 9 when 7 is looked for, logs 7 as not found, and then matches
    // 9.
    qsizetype i = 0;
    for (qint64 replyId : replyIds.list()) {
        while (i < found.size() && found.at(i).textMessageId() < replyId)
            ++i;
        if (i < found.size() && found.at(i).textMessageId() == replyId)
            userIds.insert(found.at(i).userId());
        else
            qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(replyId);
    }
    return userIds;
}

QByteArray TextMessageEngineImpl::textMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize)
{
    return m_storage->textMessageDao()->selectTextMessageSummaryChecksumsByRoomId(roomId, pageSize);
}

TextMessageSet TextMessageEngineImpl::latestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId, int limit)
{
    return m_storage->textMessageDao()->selectLatestTextMessagesByRoomId(roomId, afterTextMessageId, limit);
}

TextMessageSet TextMessageEngineImpl::textMessagesBefore(qint64 roomId, qint64 parentTextMessageId,
                                                         qint64 textMessageId, int limit)
{
    return m_storage->textMessageDao()->selectTextMessagesBefore(roomId, parentTextMessageId, textMessageId, limit);
}

TextMessageSet TextMessageEngineImpl::textMessagesAfter(qint64 roomId, qint64 parentTextMessageId,
                                                        qint64 textMessageId, int limit)
{
    return m_storage->textMessageDao()->selectTextMessagesAfter(roomId, parentTextMessageId, textMessageId, limit);
}

// Sets the reader's marks from a map of message id to read time. Unknown messages and messages in
// rooms the reader is not related to are skipped and counted, the others are written one by one,
// and a single event covers all changes.
void TextMessageEngineImpl::setTextMessageReadTimestamps(qint64 readerUserId, const QMap<qint64, qint64> &readTimestamps)
{
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(readerUserId);
    TextMessageDao *dao = m_storage->textMessageDao();
    // One read for the whole list, and one log line per kind of refusal:
    // a client's list of thousands of ids held the main thread for a line
    // and a lookup each.
    const TextMessageSet found = dao->selectTextMessagesByTextMessageIds(FlatSet<qint64>(readTimestamps.keys()));
    // Indexed by id because the found set can be shorter than the request. Looking up an absent id
    // yields a default TextMessage, which the loop recognises as null.
    QMap<qint64, TextMessage> stored;
    for (const TextMessage &textMessage : found.textMessages())
        stored.insert(textMessage.textMessageId(), textMessage);
    QMap<qint64, TextMessage> updated;
    QMap<qint64, TextMessage> old;
    QList<qint64> missing;
    QList<qint64> elsewhere;
    for (auto it = readTimestamps.cbegin(); it != readTimestamps.cend(); ++it) {
        const TextMessage textMessage = stored.value(it.key());
        if (textMessage.isNull()) {
            missing.append(it.key());
            continue;
        }
        if (!roomIds.contains(textMessage.roomId())) {
            elsewhere.append(it.key());
            continue;
        }
        // Never later than now; nothing before 1970.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // With now at 1000, a time of 1500 becomes 1000, -5 becomes 0 and 700 stays. A time
        // earlier than the mark already held is accepted and replaces it.
        const qint64 readUtcMillis = std::max<qint64>(std::min(it.value(), now), 0);
        // A copy of the marks, so those of other readers are carried over. In the comparison
        // below, -1 stands for "no mark"; as the clamped time is at least 0, a first mark, even
        // one of 0, is always seen as a change.
        TextMessageReadTimestamps marks = textMessage.properties().textMessageReadTimestamps();
        // A mark the message holds already writes nothing and announces nothing.
        if (marks.value(readerUserId, -1) == readUtcMillis)
            continue;
        marks.insert(readerUserId, readUtcMillis);
        // The edit time is passed through unchanged while the modification time is derived from
        // the old one and now, so the message counts as changed but not as edited.
        const TextMessage marked =
            textMessageWithReadTimestamps(textMessage, marks, textMessage.properties().lastEditedUtcMillis(),
                                          ModificationTime::after(textMessage.lastModifiedUtcMillis(), now));
        // Written straight through the DAO: the keys are those just read and only marks and
        // modification time differ, so the author and room checks of doUpdateTextMessage are not
        // repeated.
        dao->updateTextMessage(marked);
        updated.insert(it.key(), marked);
        old.insert(it.key(), textMessage);
    }
    // Names the first missing id and the total count, so the line stays short whatever the length
    // of the list.
    if (!missing.isEmpty())
        qCritical().noquote() << QStringLiteral("%1 (%2 of the ids not found)")
                                     .arg(EngineError::textMessageNotFoundByTextMessageId(missing.first()))
                                     .arg(missing.size());
    if (!elsewhere.isEmpty())
        qCritical().noquote() << QStringLiteral("Cannot set %1 read timestamps (the first of text message %2) "
                                                "because the reader is not related to the rooms in which the "
                                                "text messages are located.")
                                     .arg(elsewhere.size())
                                     .arg(elsewhere.first());
    if (!updated.isEmpty())
        emit engineEvent(TextMessagesUpdatedEngineEvent(textMessageSetOf(updated), textMessageSetOf(old)));
}

UnreadTextMessagesSummary TextMessageEngineImpl::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    return m_storage->textMessageDao()->selectUnreadTextMessagesSummaryByUserId(userId);
}

// The DAO marks the rows in one call, so no message is loaded here. The event names just the
// reader, not the messages, and is emitted for an empty list as well.
void TextMessageEngineImpl::markTextMessagesAsRead(const QList<qint64> &textMessageIds, qint64 readerUserId)
{
    // Taken once and passed to both calls, so the DAO and the local data items receive the same
    // read time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_storage->textMessageDao()->markTextMessagesAsRead(FlatSet<qint64>(textMessageIds), readerUserId, now);
    m_engine->localDataItemEngine()->createTextMessagesReadTimestamps(textMessageIds, now);
    emit engineEvent(TextMessagesMarkedAsReadEngineEvent(readerUserId));
}

void TextMessageEngineImpl::markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The DAO returns the ids it marked, and just these get a read timestamp in the local data
    // items.
    const FlatSet<qint64> marked = m_storage->textMessageDao()->markTextMessagesInRoomAsRead(roomId, readerUserId, now);
    m_engine->localDataItemEngine()->createTextMessagesReadTimestamps(marked.list(), now);
    emit engineEvent(TextMessagesMarkedAsReadEngineEvent(readerUserId));
}

FlatSet<qint64> TextMessageEngineImpl::textMessageUserIdsByRoomId(qint64 roomId)
{
    return m_storage->textMessageDao()->selectTextMessageUserIdsByRoomId(roomId);
}

qint64 TextMessageEngineImpl::textMessageCount()
{
    return m_storage->textMessageDao()->countTextMessages();
}

// Stores one message and announces it. The event is emitted only after the row exists, and its
// flag is true here, unlike in the batch of createOrUpdateTextMessages.
bool TextMessageEngineImpl::createAndAnnounceTextMessage(const TextMessage &textMessage)
{
    if (!doCreateTextMessage(textMessage)) {
        qDebug() << "doCreateTextMessage failed";
        return false;
    }
    emit engineEvent(TextMessagesCreatedEngineEvent(TextMessageSet(textMessage), true));
    return true;
}

// Inserts the row without an event, leaving that to the caller. An id already in use or an invalid
// author, room or parent is logged and gives false, with nothing written.
bool TextMessageEngineImpl::doCreateTextMessage(const TextMessage &textMessage)
{
    TextMessageDao *dao = m_storage->textMessageDao();
    if (!dao->selectTextMessageByTextMessageId(textMessage.textMessageId()).isNull()) {
        qCritical().noquote() << EngineError::textMessageAlreadyExistsWithTextMessageId(textMessage.textMessageId());
        return false;
    }
    if (!isPlaceOfTextMessageValid(textMessage))
        return false;
    dao->insertTextMessage(textMessage);
    return true;
}

// Both pointers must be valid. The first is input and output: its modification time is adjusted to
// what gets stored. The second is filled only on success, so callers must not use it after false.
bool TextMessageEngineImpl::doUpdateTextMessage(TextMessage *written, TextMessage *oldTextMessage)
{
    const TextMessage existing =
        m_storage->textMessageDao()->selectTextMessageByTextMessageId(written->textMessageId());
    if (existing.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(written->textMessageId());
        return false;
    }
    // Done before the two ways part, so a re-created message gets the adjusted time as well. It
    // also happens when the update is refused later, which is why callers pass a copy.
    written->setLastModifiedUtcMillis(
        ModificationTime::after(existing.lastModifiedUtcMillis(), written->lastModifiedUtcMillis()));
    const TextMessage &textMessage = *written;
    // An update in place is meant for messages whose ids and parent are unchanged; anything else
    // goes through deletion and creation with the full check of its new place.
    if (!textMessage.hasSameIds(existing)) {
        if (!recreateTextMessage(textMessage, existing))
            return false;
        *oldTextMessage = existing;
        return true;
    }
    // The parent is unchanged: only what may have gone since is checked.
    if (!isAuthorAndRoomOfTextMessageValid(textMessage))
        return false;
    m_storage->textMessageDao()->updateTextMessage(textMessage);
    *oldTextMessage = existing;
    return true;
}

// Moves a message by deleting the old row and inserting the new one under the checks of
// doCreateTextMessage. Replies to the old message go with it in the cascade and are not created
// again.
bool TextMessageEngineImpl::recreateTextMessage(const TextMessage &textMessage, const TextMessage &existing)
{
    // Everything is checked before the old row goes: a refused move leaves
    // the message as it was.
    if (!isPlaceOfTextMessageValid(textMessage))
        return false;
    // Re-creating deletes the attachments of the message and of its replies,
    // and with them their files; such a move is refused instead.
    if (hasAttachmentsInDiscussion(existing)) {
        qCritical() << "TextMessage with attachments cannot change its database keys or parent, textMessageId="
                    << existing.textMessageId();
        return false;
    }
    qWarning() << "TextMessage database keys or parent changed";
    // The new parent cannot vanish here: it was checked to be a top-level message other than this
    // one, while the cascade removes the message and its replies. The deletion also frees the id,
    // which doCreateTextMessage would otherwise refuse.
    m_engine->textMessageEngine()->deleteTextMessageByTextMessageId(existing.textMessageId());
    return doCreateTextMessage(textMessage);
}

bool TextMessageEngineImpl::isPlaceOfTextMessageValid(const TextMessage &textMessage)
{
    // The parent is looked at only when author and room are valid, so a refused message logs one
    // reason, the first that applies.
    return isAuthorAndRoomOfTextMessageValid(textMessage) && isParentOfTextMessageValid(textMessage);
}

// Both lookups confirm that the user and the room still exist, so no message is written for one
// that has been deleted in the meantime.
bool TextMessageEngineImpl::isAuthorAndRoomOfTextMessageValid(const TextMessage &textMessage)
{
    if (m_storage->userDao()->selectUserByUserId(textMessage.userId()).isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(textMessage.userId());
        return false;
    }
    if (m_storage->roomDao()->selectRoomByRoomId(textMessage.roomId()).isNull()) {
        qCritical().noquote() << EngineError::roomNotFoundByRoomId(textMessage.roomId());
        return false;
    }
    return true;
}

bool TextMessageEngineImpl::isParentOfTextMessageValid(const TextMessage &textMessage)
{
    if (!textMessage.hasParentTextMessage())
        return true;
    // A reply hangs under a top-level message of its own room, so discussions
    // are one level deep and never form a cycle.
    const qint64 parentTextMessageId = textMessage.parentTextMessageId();
    // Needed when a message is moved: its old row still exists at this point, so the lookup below
    // would find it, and if it was top-level in the same room it would pass as a valid parent.
    if (parentTextMessageId == textMessage.textMessageId()) {
        qCritical() << "TextMessage cannot be its own parent, textMessageId=" << parentTextMessageId;
        return false;
    }
    const TextMessage parent = m_storage->textMessageDao()->selectTextMessageByTextMessageId(parentTextMessageId);
    if (parent.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(parentTextMessageId);
        return false;
    }
    if (parent.hasParentTextMessage()) {
        qCritical().noquote() << EngineError::topLevelTextMessageExpectedByTextMessageId(parentTextMessageId);
        return false;
    }
    // Discussions are read from the chart of the top-level message's room, so a reply has to be
    // stored in that same room to belong to it.
    if (parent.roomId() != textMessage.roomId()) {
        qCritical() << "Parent TextMessage is in another room, parentTextMessageId=" << parentTextMessageId;
        return false;
    }
    return true;
}

// Tests the message first and its replies afterwards, stopping at the first attachment found. It
// covers the replies that the chart lists for this message, without going into replies of replies.
bool TextMessageEngineImpl::hasAttachmentsInDiscussion(const TextMessage &textMessage)
{
    AttachmentDao *attachmentDao = m_storage->attachmentDao();
    if (!attachmentDao->selectAttachmentsByTextMessageId(textMessage.textMessageId()).isEmpty())
        return true;
    const DiscussionChart chart = m_storage->textMessageDao()->selectDiscussionChartByRoomId(textMessage.roomId());
    const FlatSet<qint64> replyIds = chart.discussionTextMessageIds(textMessage.textMessageId());
    for (qint64 replyId : replyIds.list()) {
        if (!attachmentDao->selectAttachmentsByTextMessageId(replyId).isEmpty())
            return true;
    }
    return false;
}

// Walks the tree of replies depth first with an explicit stack. If 1 has replies 2 and 3, and 2
// has reply 4, the order of deletion is 4, 2, 3, 1, with one deleted event for each.
void TextMessageEngineImpl::deleteTextMessageCascade(qint64 textMessageId)
{
    // Replies go before their parent, deepest first. Stored data may chain
    // replies deeper than any stack, so the messages under way are a list
    // rather than calls, and one that names a message among its own replies
    // must not send the cascade round in circles.
    struct Visit
    {
        TextMessage textMessage;
        QList<qint64> replyIds;
        // Index of the next reply to enter. When it reaches the end of the list, all replies are
        // done and the message itself can go.
        qsizetype nextReply = 0;
    };
    std::vector<Visit> visits;
    // Holds every id entered during this run and is never reduced, so a message that can be
    // reached in two ways is entered once.
    FlatSet<qint64> deleting;
    auto enter = [&](qint64 id) {
        // An id without a message is logged and puts nothing on the stack. If that is the starting
        // id, the loop below does not run and no event is emitted.
        const TextMessage textMessage = m_storage->textMessageDao()->selectTextMessageByTextMessageId(id);
        if (textMessage.isNull()) {
            qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(id);
            return;
        }
        // Recorded before any reply is visited, so a reply list that leads back to this message
        // finds it already taken.
        deleting.insert(id);
        // The chart is not kept: a copy held while the message's row goes
        // would have the cache copy the room's whole chart at every deleted
        // message.
        visits.push_back({textMessage,
                          m_storage->textMessageDao()
                              ->selectDiscussionChartByRoomId(textMessage.roomId())
                              .discussionTextMessageIds(id)
                              .list()});
    };
    enter(textMessageId);
    while (!visits.empty()) {
        Visit &visit = visits.back();
        if (visit.nextReply < visit.replyIds.size()) {
            // The index is advanced and the id copied before enter is called, because enter may
            // grow the vector and leave the reference "visit" dangling. For the same reason the
            // loop continues at once and fetches the top entry again.
            const qint64 replyId = visit.replyIds.at(visit.nextReply++);
            if (!deleting.contains(replyId))
                enter(replyId);
            continue;
        }
        // Copied out because pop_back destroys the entry, while the message is still needed for
        // its attachments and for the event.
        const TextMessage textMessage = visit.textMessage;
        visits.pop_back();
        const AttachmentSet attachments =
            m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessage.textMessageId());
        // Attachments are removed through their engine while the message row still exists, so its
        // own deletion steps run for each of them.
        for (const Attachment &attachment : attachments.attachments())
            m_engine->attachmentEngine()->deleteAttachmentByAttachmentId(attachment.attachmentId());
        m_storage->textMessageDao()->deleteTextMessageByTextMessageId(textMessage.textMessageId());
        // Emitted after the row is gone; the event carries the copy, since the message can no
        // longer be read from storage.
        emit engineEvent(TextMessageDeletedEngineEvent(textMessage));
    }
}

// Deletes each listed message through the cascade. With 5 and its reply 9 both listed, deleting 5
// removes 9 as well; the lookup then skips 9, which would otherwise be logged as not found.
void TextMessageEngineImpl::deleteTextMessages(const FlatSet<qint64> &textMessageIds)
{
    TextMessageEngine *engine = m_engine->textMessageEngine();
    for (qint64 textMessageId : textMessageIds.list()) {
        // A reply may already have gone with its top-level message.
        if (!engine->findTextMessageByTextMessageId(textMessageId).isNull())
            engine->deleteTextMessageByTextMessageId(textMessageId);
    }
}

} // namespace engine_impl
