/*
 * Writes generated text messages into random rooms. Each item works out its times, room, readers,
 * parent and author in turn and is then stored through the engine. Two capped lists per room, one
 * of recent top-level messages and one of recent discussions, steer which messages get replies.
 * The rooms have to exist before construction, because the constructor takes the list of rooms
 * that the whole stage uses.
 */
#include "TextMessagePopulator.h"

#include "ByteArrayUtil.h"
#include "Engine.h"
#include "RoomEngine.h"
#include "TestDataFillerContext.h"
#include "TestDataRandom.h"
#include "TextMessageEngine.h"
#include "TextSource.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace initial_data_filler_impl {

namespace {

// 365 days in milliseconds.
constexpr qint64 TextMessagePopulatorYear = 31536000000;
constexpr qsizetype TextMessagePopulatorRecentTopLevel = 100;
constexpr qsizetype TextMessagePopulatorRecentDiscussions = 50;

} // namespace

TextMessagePopulator::TextMessagePopulator(TestDataFillerContext *context)
    : TestDataPopulator(context, QStringLiteral("### Creating text messages..."), 10, false)
{
    m_progress = BatchProgress(QStringLiteral("text messages"), context->config().totalNumberOfTextMessages());
    // randomRoomId() favours the front of this list, so the shuffle decides which rooms become
    // busy.
    m_roomIds = TestDataRandom::shuffled(engine()->roomEngine()->allRooms().roomIds().list());
}

// Defined here, where TextSource is a complete type, as its owning pointer needs to delete it.
TextMessagePopulator::~TextMessagePopulator() = default;

void TextMessagePopulator::createNextTextMessages()
{
    runBatch();
}

void TextMessagePopulator::startWork()
{
    m_textSource = std::make_unique<TextSource>(m_context->config().textsDirs());
    if (m_roomIds.isEmpty() && m_context->config().totalNumberOfTextMessages() > 0)
        qCritical() << "No rooms for text messages; no text messages are created";
}

bool TextMessagePopulator::isComplete() const
{
    // Without rooms the stage ends at once, before randomRoomId() could index an empty list.
    return m_numberOfTextMessagesBegun >= m_context->config().totalNumberOfTextMessages() || m_roomIds.isEmpty();
}

void TextMessagePopulator::createItem()
{
    // Raised before use, so the numbers run from 1 to the total.
    ++m_numberOfTextMessagesBegun;
    createTextMessage(m_numberOfTextMessagesBegun, m_textSource->nextText());
}

void TextMessagePopulator::createTextMessage(int number, const QString &text)
{
    // The messages spread evenly over the past year; the last one is written now.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const double total = m_context->config().totalNumberOfTextMessages();
    // Of 1000 messages, number 250 is dated three quarters of a year back, about 274 days.
    const qint64 created = qint64(double(now) - (1.0 - double(number) / total) * double(TextMessagePopulatorYear));
    qint64 lastEdited = created;
    if (ByteArrayUtil::generateRandomBool(0.2))
        lastEdited += TestDataRandom::upToAWeek();
    // Builds on the edit time, which keeps created <= lastEdited <= lastModified.
    qint64 lastModified = lastEdited;
    if (ByteArrayUtil::generateRandomBool(0.2))
        lastModified += TestDataRandom::upToAWeek();

    const qint64 roomId = randomRoomId();
    TextMessageReadTimestamps readTimestamps;
    const FlatSet<qint64> memberIds = engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    const qint64 now2 = QDateTime::currentMSecsSinceEpoch();
    // Each reader read it within an hour, never later than now.
    const qint64 readSpan = std::max<qint64>(1, std::min<qint64>(3600000, now2 - created));
    for (const qint64 memberId : memberIds.list()) {
        if (!ByteArrayUtil::generateRandomBool(0.1))
            readTimestamps.insert(memberId, created + TestDataRandom::uniformIndex(readSpan));
    }
    TextMessageProperties properties(TextMessagePriority::Normal, lastEdited, readTimestamps, IssueType::Task,
                                     IssueStatus::Backlog, {}, DateTimeDuration(), -1, TextMessageUserReactions());

    // 0 stands for a top-level message. It also comes back when the room has no message to reply
    // to yet.
    const qint64 parentId = ByteArrayUtil::generateRandomBool(0.5) ? randomParentTextMessageId(roomId) : 0;
    const QList<qint64> authors = randomRoomMemberIds(roomId, 1, 1);
    // The author is a member of the room, or -1 when it has none.
    const qint64 authorId = authors.isEmpty() ? -1 : authors.first();

    const qint64 textMessageId = engine()->textMessageEngine()->nextTextMessageId();
    TextMessageType type = TextMessageType::Regular;
    if (parentId == 0) {
        // Only top-level messages are recorded, so a reply never becomes a parent and threads stay
        // one level deep. The parent was drawn earlier, so a message cannot pick itself.
        addTopLevelTextMessage(roomId, textMessageId);
        // Only a top-level message can become an issue. The others keep the Task and Backlog
        // values set above.
        if (ByteArrayUtil::generateRandomBool(0.2)) {
            type = TextMessageType::Issue;
            const QList<IssueType> issueTypes = IssueType::allValues().list();
            const QList<IssueStatus> issueStatuses = IssueStatus::allValues().list();
            properties.setIssueType(issueTypes.at(TestDataRandom::uniformIndex(issueTypes.size())));
            properties.setIssueStatus(issueStatuses.at(TestDataRandom::uniformIndex(issueStatuses.size())));
            const QList<qint64> assignees = randomRoomMemberIds(roomId, 0, 5);
            properties.setIssueAssignees(FlatSet<qint64>(assignees));
        }
    }
    engine()->textMessageEngine()->createTextMessage(TextMessage(textMessageId, authorId, roomId, parentId, type,
                                                                 TextMarkupType::TextPlain, text, properties,
                                                                 created, lastModified));
}

qint64 TextMessagePopulator::randomRoomId() const
{
    // Cubing the fraction crowds the messages into the rooms at the front of the list.
    const double u = TestDataRandom::unitFraction();
    // With 100 rooms, u = 0.5 gives index 12. Half of the draws lie below 0.5, so about half of
    // the messages land in the first eighth of the list.
    const qsizetype index = qsizetype(double(m_roomIds.size()) * u * u * u);
    // Keeps the index inside the list should rounding reach its size.
    return m_roomIds.at(std::min(index, m_roomIds.size() - 1));
}

qint64 TextMessagePopulator::randomParentTextMessageId(qint64 roomId)
{
    QList<qint64> &topLevel = m_recentTopLevelTextMessageIdsByRoomId[roomId];
    QList<qint64> &discussions = m_recentDiscussionIdsByRoomId[roomId];
    // Drawing from the top-level messages can open a new discussion, while drawing from the
    // discussions carries on a recent one. As long as no discussion exists, the second choice
    // yields 0 and the message becomes top-level.
    const QList<qint64> &chosen = ByteArrayUtil::generateRandomBool(0.1) ? topLevel : discussions;
    if (chosen.isEmpty())
        return 0;
    // A copy, because the lists change below. Discussion ids come from the top-level list, which
    // is never emptied once filled, so the replacement draw finds an entry.
    qint64 id = chosen.at(TestDataRandom::uniformIndex(chosen.size()));
    // A discussion that left the newest top-level messages is not joined again.
    if (!topLevel.contains(id))
        id = topLevel.at(TestDataRandom::uniformIndex(topLevel.size()));
    // The chosen message now counts as a discussion. Beyond 50, the one that joined first drops
    // out.
    if (!discussions.contains(id)) {
        discussions.append(id);
        while (discussions.size() > TextMessagePopulatorRecentDiscussions)
            discussions.removeFirst();
    }
    return id;
}

QList<qint64> TextMessagePopulator::randomRoomMemberIds(qint64 roomId, int min, int max)
{
    if (max <= 0)
        return {};
    QList<qint64> members = engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId).list();
    if (members.isEmpty())
        return {};
    // Taking members out of the copied list keeps them distinct. If 5 are wanted in a room of 3,
    // all 3 are returned.
    const qint64 wanted = TestDataRandom::uniformInRange(min, max);
    QList<qint64> taken;
    while (taken.size() < wanted && !members.isEmpty())
        taken.append(members.takeAt(qsizetype(TestDataRandom::uniformIndex(members.size()))));
    std::sort(taken.begin(), taken.end());
    return taken;
}

void TextMessagePopulator::addTopLevelTextMessage(qint64 roomId, qint64 textMessageId)
{
    QList<qint64> &topLevel = m_recentTopLevelTextMessageIdsByRoomId[roomId];
    // Newest last, so the front is the oldest: the 101st message pushes out the first, and new
    // replies stay with recent messages.
    topLevel.append(textMessageId);
    while (topLevel.size() > TextMessagePopulatorRecentTopLevel)
        topLevel.removeFirst();
}

} // namespace initial_data_filler_impl
