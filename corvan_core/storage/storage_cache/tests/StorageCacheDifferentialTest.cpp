/*
 * Checks a storage cache against plain SQL storage by applying one stream of random steps to both.
 * A Step is drawn once from a seeded generator, and its kind picks a case in differentialWrite or
 * differentialRead, which run it on whichever storage they are given. Reads are turned into text,
 * so a mismatch is a plain string comparison that can be printed as it stands. DifferentialSides
 * owns the two storages, starts them with the same rows and restarts the cached one. A write has
 * to reach both sides before the next read, or the answers would differ whatever the cache does.
 */
#include "CacheFixture.h"
#include "LogCapture.h"
#include "UserSessionSnapshotDao.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

// One seeded random sequence of writes runs against the SQL storage alone
// and against the storage cache over a second database; every read, made
// at random points between the writes and in full sweeps, must give the
// same answer on both, and every write must be refused on both or on
// neither. Small id ranges make clashes, foreign-key refusals, renames and
// repeated memberships common; replies to missing or nested parents, issue
// changes, read marks and restarts of the cached side (its snapshot saved
// and taken back) come up too.
namespace {

constexpr int DifferentialUsers = 8;
constexpr int DifferentialRooms = 5;
constexpr int DifferentialAttachments = 7; // the last one has no row
// Text message ids are drawn from 0 to 13, and the setup already takes 1 to 6, so inserts often
// meet an id in use.
constexpr int DifferentialTextMessages = 12;
// Clear of the ids the counter hands out, which the cached side's snapshot
// row takes at each restart.
constexpr qint64 LocalDataItemIdBase = 1000;
constexpr qint64 OwnerUserId = 100;        // writes the messages the attachments hang on
// Drawn user and room ids stay below 10, so no step deletes user 100 or room 100. The messages and
// attachments in this room can still go, since a drawn room number of 0 is turned into 100.
constexpr qint64 OwnerRoomId = 100;

// Read kind 16 picks by c modulo the size: an even c asks for ServerId, an odd one for
// WebApiAccessTokens.
const QList<ServerPropertyType> DifferentialPropertyTypes{ServerPropertyType::ServerId,
                                                          ServerPropertyType::WebApiAccessTokens};

// The arguments of one step, drawn once and applied to both storages.
struct Step
{
    // Index into the switch of differentialWrite or of differentialRead. The two number their
    // cases separately: 5 writes a room but reads picture times.
    int kind = 0;
    // Mostly a user id, drawn from 0 to 9. The cases for room rows use it as the room id, and the
    // upload and download tasks as the attachment id.
    qint64 a = 0;
    // Drawn from 0 to 6. Either a room id or the number that goes into a name, so that different
    // ids compete for the same names.
    qint64 b = 0;
    // Drawn from 0 to 63 and cut up by bits and remainders into flags, states, sizes and times, so
    // one number settles a whole combination.
    int c = 0;
    // Room ids in some cases and user ids in others, such as the picture times and the read marks
    // of a message.
    FlatSet<qint64> ids;
    qint64 m = 0; // a text message or attachment id
    FlatSet<qint64> messageIds;
};

// Rooms 1..5, the owner's room, and one that does not exist.
qint64 differentialRoomId(qint64 b)
{
    // Only the message and attachment cases go through this mapping. The membership cases pass b
    // as it is, so there 0 means room 0.
    return b == 0 ? OwnerRoomId : b;
}

// Shared by the insert and the update kinds, so an update can ask for another room, parent, author
// or type. With m 5, a 0, b 0 and c 4 it gives issue 5 by user 100 in room 100 with parent 10,
// text t4 and the times 104 and 204.
TextMessage differentialTextMessage(const Step &step)
{
    TextMessageReadTimestamps readTimestamps;
    for (qint64 userId : step.ids.list())
        readTimestamps.insert(userId, step.c);
    const bool isIssue = step.c & 4;
    // The issue fields are filled for regular messages too. With c 20 the priority number is 2,
    // the issue type 3 and the status 3, and bit 16 puts a into the set of ids.
    const TextMessageProperties properties(
        TextMessagePriority::fromInt(step.c % 6), 0, readTimestamps,
        IssueType::fromInt(1 + step.c % 3), IssueStatus::fromInt(1 + (step.c >> 3) % 3),
        (step.c & 16) ? FlatSet<qint64>{step.a} : FlatSet<qint64>{}, DateTimeDuration(), 0,
        TextMessageUserReactions());
    // A c divisible by 3 gives a top-level message. Otherwise the parent is 1 to 12 with no look
    // at what exists, so it can be missing, a reply itself or the message's own id: m 5 with c 11
    // gives 1 + 16 % 12 = 5.
    const qint64 parentId = step.c % 3 == 0 ? 0 : 1 + (step.m + step.c) % DifferentialTextMessages;
    return TextMessage(step.m, step.a == 0 ? OwnerUserId : step.a, differentialRoomId(step.b), parentId,
                       isIssue ? TextMessageType::Issue : TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("t%1").arg(step.c), properties, 100 + step.c, 200 + step.c);
}

// The message and the room are drawn apart, so an attachment can name a missing message or one
// that sits in another room. With a 9, b 3 and c 2 it hangs on message 10 in room 3 and is named
// f2.
Attachment differentialAttachment(const Step &step)
{
    return Attachment(step.m, 1 + step.a % DifferentialTextMessages, differentialRoomId(step.b),
                      step.c % 2 ? AttachmentState::Initial : AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("f%1").arg(step.c), step.c,
                      QByteArray(1, char(step.c)), AttachmentProperties(), 100 + step.c, 200 + step.c);
}

QString differentialUserText(const User &user)
{
    return user.isNull() ? QStringLiteral("null") : user.toString();
}

QString differentialUsersText(const UserSet &users)
{
    return textsOf(users.users()).join(QLatin1Char('|'));
}

QString differentialRelationText(const UserToRoomRelation &relation)
{
    if (relation.isNull())
        return QStringLiteral("null");
    // The properties go in as the hex of their bytes, so a differing flag changes the text and the
    // failure message stays printable.
    return QStringLiteral("%1:%2:%3")
        .arg(relation.userId())
        .arg(relation.roomId())
        .arg(QString::fromLatin1(relation.properties().toByteArray().toHex()));
}

QString differentialRelationsText(const UserToRoomRelationSet &relations)
{
    QStringList texts;
    // Taken in the set's own order, so the same relations in another order count as a mismatch.
    for (const UserToRoomRelation &relation : relations.relations())
        texts.append(differentialRelationText(relation));
    return texts.join(QLatin1Char('|'));
}

QString differentialPictureText(const UserPicture &picture)
{
    // The image bytes are added to the text so that pictures differing only in content can be told
    // apart.
    return picture.toString() + QString::fromLatin1(picture.imageData().toHex());
}

QString differentialPropertyText(const ServerProperty &property)
{
    return property.toString() + QString::fromLatin1(property.data().toHex());
}

// The writes. Returns whether the storage refused the write.
bool differentialWrite(Storage *storage, const Step &step)
{
    // Only a DataLayerException counts as a refusal. Any other exception leaves the function and
    // is not compared between the two sides.
    try {
        switch (step.kind) {
        // Several kinds share a case to make it more likely: user writes get two of the 35 kinds,
        // membership writes three. The name comes from b and not from the user id, so ten ids
        // compete for seven numbers in two spellings.
        case 0:
        case 1: {
            const bool isAdmin = step.c & 1;
            // One to three letters long: c 2 gives 1 + 1 % 3 = 2. A rewrite under the same id and
            // name can thus still change the hash.
            const QString hash = QString(1 + (step.c >> 1) % 3, QLatin1Char('h'));
            // Names that differ in case alone, as older tables may hold them.
            const QString name = (step.c & 8 ? QStringLiteral("Name%1") : QStringLiteral("name%1")).arg(step.b);
            storage->userDao()->insertOrReplaceUser(User(step.a, name, hash,
                                                         UserStatus::Active, isAdmin, UserProperties(), step.c,
                                                         step.c + 1));
            break;
        }
        case 2:
            storage->userDao()->deleteUserByUserId(step.a);
            break;
        case 3:
            // The data is 0 to 4 bytes long, so an empty picture comes up whenever c is a multiple
            // of 5.
            storage->userPictureDao()->insertOrReplaceUserPicture(
                UserPicture(step.a, QByteArray(step.c % 5, 'p'), UserPictureProperties(), step.c, step.c + step.b));
            break;
        case 4:
            storage->userPictureDao()->deleteUserPictureByUserId(step.a);
            break;
        case 5:
            storage->roomDao()->insertOrReplaceRoom(Room(step.a, step.c & 1 ? RoomType::Private : RoomType::Public,
                                                         QStringLiteral("room%1").arg(step.b), RoomProperties(),
                                                         step.c, step.c));
            break;
        case 6:
            storage->roomDao()->deleteRoomByRoomId(step.a);
            break;
        // Three kinds here against two for the delete below favour memberships that stay and are
        // written again.
        case 7:
        case 8:
        case 9:
            storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(UserToRoomRelation(
                step.a, step.b,
                UserToRoomRelationProperties(step.c & 1, step.c & 2, step.c & 4, step.c & 8, RoomPermissions())));
            break;
        case 10:
        case 11:
            storage->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(step.a, step.b);
            break;
        // Kinds 12 to 15 get an a that differentialWriteStep has already mapped to 1 to 7, so it
        // is an attachment id here.
        case 12:
            storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(
                step.a, QStringLiteral("up%1").arg(step.b), AttachmentUploadTaskState::fromInt(1 + step.c % 2)));
            break;
        case 13:
            storage->attachmentUploadTaskDao()->deleteAttachmentUploadTaskByAttachmentId(step.a);
            break;
        case 14:
            storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask(
                step.a, QStringLiteral("down%1").arg(step.b), AttachmentDownloadTaskState::fromInt(1 + step.c % 3)));
            break;
        case 15:
            storage->attachmentDownloadTaskDao()->deleteAttachmentDownloadTaskByAttachmentId(step.a);
            break;
        case 16:
            // One type written, another only read: a write forgets both.
            storage->serverPropertyDao()->insertOrReplaceServerProperty(
                ServerProperty::fromServerId(QByteArray::number(step.a * 1000 + step.b)));
            break;
        case 17: {
            LocalDataItem item(LocalDataItemIdBase + step.a, LocalDataItemDataType::TextMessagesReadTimestamps,
                               QByteArray());
            // Replaces the empty data the item was built with by a single entry, from b to c.
            item.setDataAsTextMessagesReadTimestamps({{step.b, step.c}});
            storage->localDataItemDao()->insertOrReplaceLocalDataItem(item);
            break;
        }
        case 18:
            storage->localDataItemDao()->deleteLocalDataItemByLocalDataItemId(LocalDataItemIdBase + step.a);
            break;
        // Run on both storages like any other step. The cache has to load from the tables again
        // afterwards, so cold reads come up in the middle of the sequence.
        case 19:
            storage->clearCache();
            break;
        case 20:
        case 21:
        case 22:
            storage->textMessageDao()->insertTextMessage(differentialTextMessage(step));
            break;
        case 23:
        case 24:
            storage->textMessageDao()->updateTextMessage(differentialTextMessage(step));
            break;
        case 25:
            storage->textMessageDao()->deleteTextMessageByTextMessageId(step.m);
            break;
        case 26:
            storage->textMessageDao()->markTextMessagesAsRead(step.messageIds, step.a, step.c);
            break;
        case 27:
            storage->textMessageDao()->markTextMessagesInRoomAsRead(differentialRoomId(step.b), step.a, step.c);
            break;
        case 28:
            // c also picks the bulk delete: by user, by room or by a range of ids. In the range
            // case c 8 gives a range that starts and ends at m, and c 11 one from m to m + 3.
            switch (step.c % 3) {
            case 0:
                storage->textMessageDao()->deleteTextMessagesByUserId(step.a);
                break;
            case 1:
                storage->textMessageDao()->deleteTextMessagesByRoomId(differentialRoomId(step.b));
                break;
            default:
                storage->textMessageDao()->deleteTextMessagesByRoomIdAndRange(
                    differentialRoomId(step.b), EntityIdRange(step.m, step.m + step.c % 4));
                break;
            }
            break;
        case 29:
        case 30:
            storage->attachmentDao()->insertAttachment(differentialAttachment(step));
            break;
        case 31:
            storage->attachmentDao()->updateAttachment(differentialAttachment(step));
            break;
        case 32:
            storage->attachmentDao()->deleteAttachmentByAttachmentId(step.m);
            break;
        case 33:
            switch (step.c % 3) {
            case 0:
                storage->attachmentDao()->deleteAttachmentsByRoomId(differentialRoomId(step.b));
                break;
            case 1:
                storage->attachmentDao()->deleteAttachmentsByTextMessageId(step.m);
                break;
            default:
                storage->attachmentDao()->deleteAttachmentsByUserId(step.a);
                break;
            }
            break;
        // A restart replaces the storage object itself, which this function only borrows.
        default:
            break; // a restart, done by the caller
        }
    } catch (const DataLayerException &) {
        return true;
    }
    return false;
}
// Kinds 0 to 33 have a case above and 34 is the restart. A new write kind needs a number of its
// own and this count raised, or it is not drawn.
constexpr int DifferentialWriteKinds = 35;
constexpr int DifferentialRestart = 34;
// The text-message cache logs a message id it already holds instead of
// throwing; the table's answers must still agree.
constexpr int DifferentialTextMessageInserts[] = {20, 21, 22};

QString differentialTextMessageText(const TextMessage &textMessage)
{
    return textMessage.toString() + QString::fromLatin1(textMessage.properties().toByteArray().toHex());
}

QString differentialTextMessagesText(const TextMessageSet &textMessages)
{
    QStringList texts;
    for (const TextMessage &textMessage : textMessages.textMessages())
        texts.append(differentialTextMessageText(textMessage));
    return texts.join(QLatin1Char('|'));
}

// QMap walks its keys in ascending order, so the text depends on the content and not on the order
// of insertion.
QString differentialIdSetsText(const QMap<qint64, FlatSet<qint64>> &idsByKey)
{
    QStringList texts;
    for (auto entry = idsByKey.cbegin(); entry != idsByKey.cend(); ++entry)
        texts.append(QStringLiteral("%1:%2").arg(entry.key()).arg(idsText(entry.value())));
    return texts.join(QLatin1Char(' '));
}

// Null gets its own word, so a missing chart does not read like an empty one, which prints its
// room id and empty lists.
QString differentialChartText(const DiscussionChart &chart)
{
    if (chart.isNull())
        return QStringLiteral("null");
    QStringList created;
    for (auto entry = chart.createdUtcMillisByTextMessageId().cbegin();
         entry != chart.createdUtcMillisByTextMessageId().cend(); ++entry)
        created.append(QStringLiteral("%1@%2").arg(entry.key()).arg(entry.value()));
    return QStringLiteral("%1 top %2 replies %3 created %4")
        .arg(chart.roomId())
        .arg(idsText(chart.topLevelTextMessageIds()),
             differentialIdSetsText(chart.discussionTextMessageIdsByTopLevelTextMessageId()), created.join(' '));
}

QString differentialIssueChartText(const IssueChart &chart)
{
    // Copied into a map keyed by the status number, so the statuses are listed in a fixed order
    // whatever order the chart keeps them in.
    QMap<int, FlatSet<qint64>> byStatus;
    for (auto entry = chart.textMessageIdsByIssueStatus().cbegin(); entry != chart.textMessageIdsByIssueStatus().cend();
         ++entry)
        byStatus.insert(entry.key().toInt(), entry.value());
    QStringList statuses;
    for (auto entry = byStatus.cbegin(); entry != byStatus.cend(); ++entry)
        statuses.append(QStringLiteral("%1:%2").arg(entry.key()).arg(idsText(entry.value())));
    return QStringLiteral("%1 rooms %2 users %3 assignees %4")
        .arg(statuses.join(' '), idsText(chart.roomIds()), idsText(chart.userIds()), idsText(chart.assigneeUserIds()));
}

QString differentialMapText(const EntityIdToLastModifiedMap &map)
{
    return map.toString() + QString::number(map.size());
}

QString differentialAttachmentsText(const AttachmentSet &attachments)
{
    return textsOf(attachments.attachments()).join(QLatin1Char('|'));
}

// The reads, each as one text.
QString differentialRead(Storage *storage, const Step &step)
{
    // Nothing is caught here: a read is expected to answer, and an exception leaves the function.
    // Several cases join more than one query into a single text, which puts them under one kind;
    // the caller compares only the whole.
    switch (step.kind) {
    case 0:
        return differentialUsersText(storage->userDao()->selectAllUsers());
    case 1:
        return differentialUserText(storage->userDao()->selectUserByUserId(step.a));
    // The second lookup asks in capitals, a spelling that no write stores, so it can match only by
    // ignoring case.
    case 2:
        return differentialUserText(storage->userDao()->selectUserByUserName(QStringLiteral("name%1").arg(step.b)))
               + differentialUsersText(
                   storage->userDao()->selectUsersByUserNameIgnoringCase(QStringLiteral("NAME%1").arg(step.b)));
    case 3:
        return differentialUsersText(storage->userDao()->selectUsersByIsAdmin(step.c & 1));
    case 4:
        return differentialPictureText(storage->userPictureDao()->selectUserPictureByUserId(step.a));
    // The slash keeps two numbers apart: without it a time of 12 with a count of 3 would read like
    // 1 and 23. The ids in step.ids serve as user ids here.
    case 5:
        return QString::fromLatin1(storage->userPictureDao()->selectLastModifiedByUserIds(step.ids).toHex())
               + QString::number(storage->userPictureDao()->selectLastModifiedByUserId(step.a))
               + QLatin1Char('/') + QString::number(storage->userPictureDao()->countUserPictures());
    case 6:
        return storage->roomDao()->selectRoomByRoomId(step.a).toString();
    case 7:
        return textsOf(storage->roomDao()->selectAllRooms().rooms()).join(QLatin1Char('|'));
    case 8:
        return differentialRelationsText(storage->userToRoomRelationDao()->selectAllUserToRoomRelations());
    case 9:
        return differentialRelationsText(storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(step.a));
    case 10:
        return differentialRelationsText(storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(step.b));
    case 11:
        return differentialRelationsText(storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomIds(step.ids));
    case 12:
        return differentialRelationText(
            storage->userToRoomRelationDao()->selectUserToRoomRelationByUserIdAndRoomId(step.a, step.b));
    case 13:
        return idsText(storage->userToRoomRelationDao()->selectUserIdsSharingRoomsWithUserId(step.a));
    // Reads do not map a onto the attachments, so 0, 8 and 9 ask for tasks that no write step
    // creates. The same holds for the download tasks below.
    case 14:
        return storage->attachmentUploadTaskDao()->selectAttachmentUploadTaskByAttachmentId(step.a).toString()
               + textsOf(storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks()).join(QLatin1Char('|'));
    case 15:
        return storage->attachmentDownloadTaskDao()->selectAttachmentDownloadTaskByAttachmentId(step.a).toString()
               + textsOf(storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks()).join(QLatin1Char('|'));
    case 16:
        return differentialPropertyText(storage->serverPropertyDao()->selectServerPropertyByType(
            DifferentialPropertyTypes.at(step.c % DifferentialPropertyTypes.size())));
    case 17:
        return textsOf(storage->localDataItemDao()->selectLocalDataItemsByDataType(
                           LocalDataItemDataType::TextMessagesReadTimestamps, -1))
                   .join(QLatin1Char('|'))
               + storage->localDataItemDao()->selectLocalDataItemByLocalDataItemId(LocalDataItemIdBase + step.a).toString();
    case 18:
        return differentialTextMessageText(storage->textMessageDao()->selectTextMessageByTextMessageId(step.m));
    case 19:
        return differentialTextMessagesText(storage->textMessageDao()->selectTextMessagesByTextMessageIds(step.messageIds));
    // The whole room and a range of its ids are asked together. With m 4 and c 7 the range goes
    // from 4 to 6.
    case 20:
        return differentialMapText(
                   storage->textMessageDao()->selectTextMessageIdToLastModifiedMapByRoomId(differentialRoomId(step.b)))
               + differentialMapText(storage->textMessageDao()->selectTextMessageIdToLastModifiedMapByRoomIdAndRange(
                   differentialRoomId(step.b), EntityIdRange(step.m, step.m + step.c % 5)));
    case 21:
        return QString::fromLatin1(storage->textMessageDao()
                                       ->selectTextMessageSummaryChecksumsByRoomId(differentialRoomId(step.b),
                                                                                   1 + step.c % 4)
                                       .toHex());
    // Reads the user's unread ids in two ways, as a summary by room and for one room alone, so
    // that both have to agree with the tables after the same writes.
    case 22: {
        const UnreadTextMessagesSummary summary = storage->textMessageDao()->selectUnreadTextMessagesSummaryByUserId(step.a);
        return QStringLiteral("%1 %2 %3")
            .arg(summary.userId())
            .arg(differentialIdSetsText(summary.unreadTextMessageIdsByRoomId()),
                 idsText(storage->textMessageDao()->selectUnreadTextMessageIdsByRoomId(differentialRoomId(step.b),
                                                                                       step.a)));
    }
    case 23:
        return idsText(storage->textMessageDao()->selectTextMessageUserIdsByRoomId(differentialRoomId(step.b)));
    case 24:
        return differentialChartText(storage->textMessageDao()->selectDiscussionChartByRoomId(differentialRoomId(step.b)));
    // The low five bits of c switch the parts of the filter separately: c 10 keeps the drawn rooms
    // and fills the set with a and the one with Backlog. The sweeps pass c up to 9, so bit 16 is
    // set only in the random reads.
    case 25: {
        QList<qint64> roomIds = step.ids.list();
        if (step.c & 1)
            roomIds.clear(); // every room there is
        const IssueChartFilter filter((step.c & 2) ? FlatSet<qint64>{step.a} : FlatSet<qint64>{}, roomIds,
                                      (step.c & 4) ? QList<qint64>{step.a, step.b} : QList<qint64>{},
                                      {}, (step.c & 8) ? FlatSet<IssueStatus>{IssueStatus::Backlog} : FlatSet<IssueStatus>{},
                                      {}, step.c & 16);
        return differentialIssueChartText(storage->textMessageDao()->selectIssueChartByRoomIds(filter));
    }
    // For the pages, c % 13 names the discussion, 0 being the top level, and c / 16 - 1 is the
    // limit: -1 for c below 16, then 0, 1 and 2. With c 40 that is discussion 1 and a limit of 1.
    // The sweeps keep c below 16 and so use -1 alone.
    case 26:
        return differentialTextMessageText(
                   storage->textMessageDao()->selectLastTextMessageByUserIdAndRoomId(step.a, differentialRoomId(step.b)))
               + differentialTextMessagesText(
                   storage->textMessageDao()->selectLatestTextMessagesByRoomId(differentialRoomId(step.b), step.m, 3))
               + differentialTextMessageText(
                   storage->textMessageDao()->selectLastTopLevelTextMessageByRoomId(differentialRoomId(step.b)))
               + QString::number(storage->textMessageDao()->countTextMessages())
               // Pages of a discussion or of the top level; a negative limit takes all.
               + differentialTextMessagesText(storage->textMessageDao()->selectTextMessagesBefore(
                   differentialRoomId(step.b), step.c % (DifferentialTextMessages + 1), step.m, step.c / 16 - 1))
               + differentialTextMessagesText(storage->textMessageDao()->selectTextMessagesAfter(
                   differentialRoomId(step.b), step.c % (DifferentialTextMessages + 1), step.m, step.c / 16 - 1));
    case 27:
        return storage->attachmentDao()->selectAttachmentByAttachmentId(step.m).toString()
               + differentialAttachmentsText(storage->attachmentDao()->selectAttachmentsByAttachmentIds(step.messageIds));
    case 28:
        return differentialAttachmentsText(storage->attachmentDao()->selectAttachmentsByTextMessageId(step.m));
    case 29:
        return differentialMapText(
                   storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomId(differentialRoomId(step.b)))
               + differentialMapText(storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(
                   differentialRoomId(step.b), EntityIdRange(step.m, step.m + step.c % 5)));
    default:
        return QString::fromLatin1(storage->attachmentDao()
                                       ->selectAttachmentSummaryChecksumsByRoomId(differentialRoomId(step.b),
                                                                                  1 + step.c % 4)
                                       .toHex())
               + idsText(storage->attachmentDao()->selectAttachmentIdsByUserId(step.a))
               + QString::number(storage->attachmentDao()->countAttachments());
    }
}
// One more than the highest read kind, 30, which is the default case. The sweeps and the random
// reads both stop at this count, so a read added to the switch is not run until it is raised.
constexpr int DifferentialReadKinds = 31;

// Holds the two storages, each over a database of its own, with the same starting rows in both.
// What plain() and cached() return stays owned by this class, and a pointer from cached() is dead
// after restartCached(), so callers ask for it again at each use.
class DifferentialSides
{
public:
    DifferentialSides()
    {
        // The casts give both list elements one type, without which the loop could not deduce the
        // type of the list.
        for (Storage *storage : {static_cast<Storage *>(m_plain.storage.get()), static_cast<Storage *>(m_cached.cache.get())}) {
            // Through the wrapped DAOs: the caches start cold.
            Storage *sql = storage == m_cached.cache.get() ? m_cached.sql : storage;
            // User and room come first, then messages, then attachments, since the later rows
            // refer to the earlier ones.
            sql->userDao()->insertOrReplaceUser(
                User(OwnerUserId, QStringLiteral("owner"), QStringLiteral("h"), UserStatus::Active, false,
                     UserProperties(), 1, 1));
            sql->roomDao()->insertOrReplaceRoom(
                Room(OwnerRoomId, RoomType::Public, QStringLiteral("owner"), RoomProperties(), 1, 1));
            // Messages and attachments share the ids 1 to 6, one attachment on each message. Id 7
            // starts without a row, so that a task can be written for an attachment that is not
            // there.
            for (qint64 id = 1; id < DifferentialAttachments; ++id) {
                sql->textMessageDao()->insertTextMessage(TextMessage(id, OwnerUserId, OwnerRoomId, 0,
                                                                     TextMessageType::Regular, TextMarkupType::TextPlain,
                                                                     QStringLiteral("m"), TextMessageProperties(), 1, 1));
                sql->attachmentDao()->insertAttachment(Attachment(id, id, OwnerRoomId, AttachmentState::Initial,
                                                                  QStringLiteral("f"), 1, QByteArray(),
                                                                  AttachmentProperties(), 1, 1));
            }
        }
    }

    Storage *plain() { return m_plain.storage.get(); }
    Storage *cached() { return m_cached.cache.get(); }

    // Stop and start the cached side on the same file.
    void restartCached()
    {
        // The path is copied before sql is replaced, so the new storage opens the same file and
        // finds the rows written so far.
        const QString path = m_cached.sql->databaseFilePathName();
        // Assigning the new cache straight over the old one would destroy the old only after the
        // new was built. With the reset first, the old cache is gone before the file is opened
        // again.
        m_cached.cache.reset();
        m_cached.sql = new StorageImpl(path);
        m_cached.cache = std::make_unique<storage_cache_impl::StorageCacheImpl>(m_cached.sql, nullptr);
    }

private:
    struct Plain
    {
        // Declared before the storage because the storage's initializer uses its path. Members are
        // destroyed in reverse order, so the storage goes before the folder is removed.
        QTemporaryDir folder;
        std::unique_ptr<StorageImpl> storage = std::make_unique<StorageImpl>(folder.filePath(QStringLiteral("plain.db")));
    };
    Plain m_plain;
    CacheFixture m_cached;
};

// The fields are drawn in a fixed order, whether the kind uses them or not. A seed stands for one
// exact sequence, so an added, dropped or moved draw gives other steps from the same seed.
Step differentialStep(QRandomGenerator &random, int kinds)
{
    Step step;
    step.kind = random.bounded(kinds);
    step.a = random.bounded(DifferentialUsers + 2); // ids 0 and beyond the range miss
    step.b = random.bounded(DifferentialRooms + 2);
    step.c = random.bounded(64);
    QList<qint64> ids;
    // The count is drawn once, from 0 to 3, so the set can be empty. The ids themselves run from 0
    // to 6.
    for (int i = random.bounded(4); i > 0; --i)
        ids.append(random.bounded(DifferentialRooms + 2));
    step.ids = FlatSet<qint64>(ids);
    // Runs from 0 to 13, one past the highest id that a reply names as its parent.
    step.m = random.bounded(DifferentialTextMessages + 2);
    QList<qint64> messageIds;
    for (int i = random.bounded(4); i > 0; --i)
        messageIds.append(random.bounded(DifferentialTextMessages + 2));
    step.messageIds = FlatSet<qint64>(messageIds);
    return step;
}

// Tasks are keyed by attachment: map the user-sized id onto the attachments.
Step differentialWriteStep(QRandomGenerator &random)
{
    // With a 6 a task goes to attachment 7, with a 7 to attachment 1. The two bulk kinds and the
    // restart keep their number in one of four draws, about 1 write step in 140 for each of them.
    // The other draws become message inserts, which raises those from 3 in 35 to 5.25 in 35.
    Step step = differentialStep(random, DifferentialWriteKinds);
    if (step.kind >= 12 && step.kind <= 15)
        step.a = 1 + step.a % DifferentialAttachments;
    // Bulk deletes and restarts empty much; keep them rare.
    if ((step.kind == 28 || step.kind == 33 || step.kind == DifferentialRestart) && random.bounded(4) != 0)
        step.kind = 20;
    return step;
}

} // namespace

// The row name gives the seed and the failure messages give the step and its kind, so a failing
// sequence can be run again from the same seed.
class StorageCacheDifferentialTest : public QObject
{
    Q_OBJECT

private slots:
    void everyReadEqualsTheTables_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        for (const quint32 seed : {1u, 2u, 3u, 20261214u})
            QTest::addRow("seed %u", seed) << seed << 4000;
    }

    void everyReadEqualsTheTables()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        QRandomGenerator random(seed);
        // Both sides are built anew for each row, on fresh databases, so one seed does not affect
        // the next.
        DifferentialSides sides;
        // Created after the sides, so the lines checked at the end leave out what their setup
        // logged.
        LogCapture log;
        int refused = 0;
        // Goes through the read kinds with a from 0 to 9, 310 reads on each side. The other fields
        // are derived from a without drawing, so a sweep does not shift the random sequence.
        auto sweep = [&](int at) {
            for (int kind = 0; kind < DifferentialReadKinds; ++kind) {
                for (qint64 a = 0; a <= DifferentialUsers + 1; ++a) {
                    // Filled by position, so the order of the fields in Step matters here. With a
                    // 9 it gives b 2, c 9, ids 1, 9 and 11, m 12 and message ids 9, 12 and 18.
                    Step step{kind, a, a % (DifferentialRooms + 2), int(a), FlatSet<qint64>{1, a, a + 2},
                              a + 3, FlatSet<qint64>{a, a + 3, 2 * a}};
                    const QString expected = differentialRead(sides.plain(), step);
                    const QString actual = differentialRead(sides.cached(), step);
                    if (actual != expected)
                        QFAIL(qPrintable(QStringLiteral("sweep after step %1, read %2 (%3): %4 instead of %5")
                                             .arg(at).arg(kind).arg(a).arg(actual, expected)));
                }
            }
        };
        for (int i = 0; i < steps; ++i) {
            // One step in three is a read on average. Reads can thus fall between any two writes
            // and leave some caches loaded and others cold when the next write comes.
            if (random.bounded(3) == 0) {
                const Step step = differentialStep(random, DifferentialReadKinds);
                const QString expected = differentialRead(sides.plain(), step);
                const QString actual = differentialRead(sides.cached(), step);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("step %1, read %2: %3 instead of %4")
                                         .arg(i).arg(step.kind).arg(actual, expected)));
                continue;
            }
            const Step step = differentialWriteStep(random);
            // Nothing is done on the plain side, because a restart must not change what the cached
            // side answers.
            if (step.kind == DifferentialRestart) {
                sides.restartCached();
                continue;
            }
            const bool plainRefused = differentialWrite(sides.plain(), step);
            const bool cachedRefused = differentialWrite(sides.cached(), step);
            // The exception goes one way only. An insert that the tables refuse may pass on the
            // cached side, which logs it; one that the cache refuses and the tables accept still
            // fails the test.
            const bool logsInstead = std::find(std::begin(DifferentialTextMessageInserts),
                                               std::end(DifferentialTextMessageInserts), step.kind)
                                     != std::end(DifferentialTextMessageInserts);
            if (plainRefused != cachedRefused && !(logsInstead && plainRefused))
                QFAIL(qPrintable(QStringLiteral("step %1, write %2: refused %3 by the cache, %4 by the tables")
                                     .arg(i).arg(step.kind).arg(cachedRefused).arg(plainRefused)));
            refused += plainRefused;
            // Reached only by write steps, since reads and restarts have already gone on to the
            // next round. If step 500 draws a read, it has no sweep.
            if (i % 500 == 0)
                sweep(i);
        }
        // This sweep does not depend on the kind of the last step, so the final state is compared
        // in full.
        sweep(steps);
        // The sequence must have exercised refusals as well as writes that went in.
        QVERIFY2(refused > steps / 20, qPrintable(QString::number(refused)));
        // Equal answers from empty tables would show little, so rows must be left at the end. For
        // 4000 steps the bound above asks for more than 200 refusals.
        QVERIFY(!sides.cached()->userDao()->selectAllUsers().isEmpty());
        QVERIFY(!sides.cached()->userToRoomRelationDao()->selectAllUserToRoomRelations().isEmpty());
        QVERIFY(sides.cached()->textMessageDao()->countTextMessages() > 0);
        // Refusals the caches decide themselves are the only lines logged:
        // no chart was patched with a message of another room, no snapshot
        // failed to come back.
        for (const QString &line : log.lines()) {
            if (line.startsWith(QLatin1String("debug ")))
                continue; // progress of the table loads
            // The captured lines start with their level. Two messages must match whole, the
            // attachment one only by its start, as the text may go on after it. Any other line
            // that is not debug output fails the row.
            QVERIFY2(line == QLatin1String("critical TextMessage already exists in database.")
                         || line == QLatin1String("critical TextMessage not found in database.")
                         || line.startsWith(QLatin1String("critical Attachment not found by attachmentId")),
                     qPrintable(line));
        }
    }
};

// Gives the test a main without a GUI application, so it runs where there is no display. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(StorageCacheDifferentialTest)
#include "StorageCacheDifferentialTest.moc"
