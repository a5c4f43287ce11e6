/*
 * Declares the text message engine that sits on top of a Storage and reaches the other engines
 * through an Engine. Callers use it through the TextMessageEngine interface, and changes are
 * reported outward by the engineEvent signal. Behind the public calls, private helpers keep apart
 * the check of where a message may stand, the write itself and the cascade of a deletion. A
 * discussion has one level: replies stand under a top-level message of the same room, never under
 * another reply.
 */
#pragma once

#include "EngineEvent.h"
#include "TextMessageEngine.h"

// Declared outside engine_impl on purpose: moved into the namespace, these would name two
// different, undefined classes. Pointers are all this header needs; code that calls through them
// has to include the full headers.
class Engine;
class Storage;

namespace engine_impl {

class TextMessageEngineImpl : public TextMessageEngine
{
    Q_OBJECT

public:
    TextMessageEngineImpl(Storage *storage, Engine *engine);

    qint64 nextTextMessageId() override;
    void createTextMessage(const TextMessage &textMessage) override;
    // Takes the parts of a message, with no id among them, and returns a qint64. The overload
    // above takes a finished message and returns nothing, so its caller gets no result to test.
    qint64 createTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                             const TextMessageType &textMessageType, const TextMarkupType &textMarkupType,
                             const QString &text, const TextMessageProperties &properties) override;
    void updateTextMessage(const TextMessage &textMessage) override;
    void createOrUpdateTextMessages(const QList<TextMessage> &textMessages) override;
    // UserEngineImpl calls this once for each reply that others wrote under a deleted user's
    // messages, before it removes his own, so the parents are still stored at that point.
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    // Deleting a user does not pass through here: UserEngineImpl calls TextMessageDao directly, so
    // a step added only to this method would not run then.
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndRange(qint64 roomId, const EntityIdRange &range) override;
    TextMessage findTextMessageByTextMessageId(qint64 textMessageId) override;
    TextMessageSet textMessagesByTextMessageIds(const FlatSet<qint64> &textMessageIds) override;
    TextMessage findPreviousTextMessage(qint64 textMessageId) override;
    TextMessage findLastTextMessageByRoomId(qint64 roomId) override;
    TextMessage findLastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    TextMessage findLastTopLevelTextMessageByRoomId(qint64 roomId) override;
    TextMessage findLastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    TextMessage findLastDiscussionTextMessageByUserId(qint64 userId, qint64 topLevelTextMessageId) override;
    // A list, unlike the FlatSet taken above, can hold the same id twice.
    TextMessageSet textMessagesByTextMessageIdsAndUserId(const QList<qint64> &textMessageIds, qint64 userId) override;
    TextMessageSet textMessagesByRoomIdsAndType(const FlatSet<qint64> &roomIds,
                                                const TextMessageType &textMessageType) override;
    IssueChart issueChartByRoomIds(const IssueChartFilter &filter) override;
    QList<qint64> meetingsByUserId(qint64 userId) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                             const EntityIdRange &range) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMapByRoomId(qint64 roomId) override;
    DiscussionChart discussionChartByRoomId(qint64 roomId) override;
    // The const covers the two pointers, not the objects behind them, so non-const calls on the
    // storage still compile here.
    FlatSet<qint64> discussionTextMessageIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const override;
    FlatSet<qint64> discussionUserIdsByTopLevelTextMessageId(qint64 topLevelTextMessageId) const override;
    QByteArray textMessageSummaryChecksumsByRoomId(qint64 roomId, int pageSize) override;
    TextMessageSet latestTextMessagesByRoomId(qint64 roomId, qint64 afterTextMessageId, int limit) override;
    TextMessageSet textMessagesBefore(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                      int limit) override;
    TextMessageSet textMessagesAfter(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                     int limit) override;
    void setTextMessageReadTimestamps(qint64 readerUserId, const QMap<qint64, qint64> &readTimestamps) override;
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) override;
    void markTextMessagesAsRead(const QList<qint64> &textMessageIds, qint64 readerUserId) override;
    void markTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId) override;
    FlatSet<qint64> textMessageUserIdsByRoomId(qint64 roomId) override;
    qint64 textMessageCount() override;

signals:
    // Passed by reference, possibly to a temporary: a directly connected slot must not hold on to
    // it after returning.
    void engineEvent(const EngineEvent &event);

private:
    bool createAndAnnounceTextMessage(const TextMessage &textMessage);
    bool doCreateTextMessage(const TextMessage &textMessage);
    // Writes the message with its modification time moved past the stored
    // one's where it was not.
    bool doUpdateTextMessage(TextMessage *written, TextMessage *oldTextMessage);
    // Deletes the stored message and creates the new one under the same id.
    bool recreateTextMessage(const TextMessage &textMessage, const TextMessage &existing);
    // The author and the room exist; a reply's parent is a top-level message
    // of the same room. Logs the refusal.
    bool isPlaceOfTextMessageValid(const TextMessage &textMessage);
    bool isAuthorAndRoomOfTextMessageValid(const TextMessage &textMessage);
    bool isParentOfTextMessageValid(const TextMessage &textMessage);
    bool hasAttachmentsInDiscussion(const TextMessage &textMessage);
    // Replies have to go with their parent: were message 10 deleted and its reply 11 kept, 11
    // would hang under a message that is gone.
    void deleteTextMessageCascade(qint64 textMessageId);
    void deleteTextMessages(const FlatSet<qint64> &textMessageIds);

    // Plain pointers that delete nothing by themselves; both objects must still exist whenever a
    // method uses them.
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
