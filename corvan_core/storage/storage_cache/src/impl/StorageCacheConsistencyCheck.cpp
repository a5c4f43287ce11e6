/*
 * Runs the same reads against two storages and collects a line of text for each answer that
 * differs. The loops over users, rooms and ids are driven by the stored side, and most answers are
 * turned into text or hex so that one string comparison serves them all. The compare methods
 * append to one shared list, which differences() empties first and returns at the end. The two
 * sides are read one after the other, so a write that lands between the reads can show up as a
 * difference.
 */
#include "StorageCacheConsistencyCheck.h"

#include "AttachmentDao.h"
#include "AttachmentDownloadTaskDao.h"
#include "AttachmentUploadTaskDao.h"
#include "RoomDao.h"
#include "ServerPropertyDao.h"
#include "Storage.h"
#include "TextMessageDao.h"
#include "UserDao.h"
#include "UserPictureDao.h"
#include "UserToRoomRelationDao.h"

namespace storage_cache_impl {

namespace {

// A page size the clients ask checksums for.
constexpr int ConsistencyCheckPageSize = 100;

// Every field of every user: debug texts mask password hashes, and the
// set's own text names only ids.
QString usersText(const UserSet &users)
{
    // One line per user in the order of the set, so the same users in another order count as a
    // difference.
    QString text;
    for (const User &user : users.users())
        text += user.toString() + QLatin1Char(' ') + user.passwordHash() + QLatin1Char('\n');
    return text;
}

// Gives the ids in list order with commas between them, so 3 and 7 become "3,7" and an empty set
// becomes an empty text.
QString idsText(const FlatSet<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids.list())
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// Joins the debug texts of the attachments, one per line, so a field that toString() leaves out or
// masks is not compared.
QString attachmentsText(const AttachmentSet &attachments)
{
    QString text;
    for (const Attachment &attachment : attachments.attachments())
        text += attachment.toString() + QLatin1Char('\n');
    return text;
}

// Serves upload and download tasks alike; Task only needs a toString(). The order of the list is
// part of the text, so both storages must return their tasks in the same order to agree.
template<typename Task>
QString tasksText(const QList<Task> &tasks)
{
    QString text;
    for (const Task &task : tasks)
        text += task.toString() + QLatin1Char('\n');
    return text;
}

} // namespace

StorageCacheConsistencyCheck::StorageCacheConsistencyCheck(Storage *cached, Storage *stored)
    : m_cached(cached)
    , m_stored(stored)
{
}

QStringList StorageCacheConsistencyCheck::differences()
{
    // Without this, a second call on the same object would return the earlier findings again along
    // with the new ones.
    m_differences.clear();
    compareUsersRoomsAndRelations();
    compareTextMessages();
    compareAttachmentsAndTasks();
    compareUserPicturesAndServerProperties();
    return m_differences;
}

// The full texts are compared, and only the report is cut, to 2000 characters a side. Two long
// answers that first differ at character 2500 are therefore reported with excerpts that look the
// same.
void StorageCacheConsistencyCheck::compare(const QString &what, const QString &cached, const QString &stored)
{
    if (cached != stored)
        m_differences.append(what + QStringLiteral(": cached ") + cached.left(2000) + QStringLiteral(" / stored ")
                             + stored.left(2000));
}

void StorageCacheConsistencyCheck::compareUsersRoomsAndRelations()
{
    // The stored users are read once and drive both loops below. A user known only to the cached
    // side gets no turn in the loops, but shows up in the comparison of the whole set.
    const UserSet users = m_stored->userDao()->selectAllUsers();
    compare(QStringLiteral("users"), usersText(m_cached->userDao()->selectAllUsers()), usersText(users));
    for (const User &user : users.users()) {
        // The lookup by name is a read of its own, so it is checked for each user even when the
        // full lists agree.
        compare(QStringLiteral("user by name ") + user.userName(),
                m_cached->userDao()->selectUserByUserName(user.userName()).toString(), user.toString());
    }
    // Only the true side of the flag is asked for; users who are not administrators are covered by
    // the full list above.
    compare(QStringLiteral("administrators"), usersText(m_cached->userDao()->selectUsersByIsAdmin(true)),
            usersText(m_stored->userDao()->selectUsersByIsAdmin(true)));
    compare(QStringLiteral("rooms"), m_cached->roomDao()->selectAllRooms().toString(),
            m_stored->roomDao()->selectAllRooms().toString());
    compare(QStringLiteral("memberships"),
            m_cached->userToRoomRelationDao()->selectAllUserToRoomRelations().toString(),
            m_stored->userToRoomRelationDao()->selectAllUserToRoomRelations().toString());
    for (const User &user : users.users()) {
        const qint64 userId = user.userId();
        // The number goes into the label so that an entry in the result says which user it
        // concerns.
        compare(QStringLiteral("memberships of user %1").arg(userId),
                m_cached->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).toString(),
                m_stored->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).toString());
        // This answer depends on the memberships of other users too, so it can be out of date
        // while the user's own memberships agree.
        compare(QStringLiteral("users sharing rooms with user %1").arg(userId),
                idsText(m_cached->userToRoomRelationDao()->selectUserIdsSharingRoomsWithUserId(userId)),
                idsText(m_stored->userToRoomRelationDao()->selectUserIdsSharingRoomsWithUserId(userId)));
    }
}

void StorageCacheConsistencyCheck::compareTextMessages()
{
    TextMessageDao *cached = m_cached->textMessageDao();
    TextMessageDao *stored = m_stored->textMessageDao();
    // These ids are also used to fetch the messages from both sides. An id that only the cached
    // side has is not fetched, but it shows in the comparison of the id lists.
    const FlatSet<qint64> ids = stored->selectAllTextMessageIds();
    compare(QStringLiteral("text message ids"), idsText(cached->selectAllTextMessageIds()), idsText(ids));
    // The count is asked for separately because it is a read of its own and need not be derived
    // from the id list.
    compare(QStringLiteral("text message count"), QString::number(cached->countTextMessages()),
            QString::number(stored->countTextMessages()));
    // Both sides get the same stored ids, so a message missing from the cached answer shows up as
    // a difference in the text.
    compare(QStringLiteral("text messages"), cached->selectTextMessagesByTextMessageIds(ids).toString(),
            stored->selectTextMessagesByTextMessageIds(ids).toString());
    const RoomSet rooms = m_stored->roomDao()->selectAllRooms();
    for (const Room &room : rooms.rooms()) {
        const qint64 roomId = room.roomId();
        const QString inRoom = QStringLiteral(" in room %1").arg(roomId);
        compare(QStringLiteral("text message times") + inRoom,
                cached->selectTextMessageIdToLastModifiedMapByRoomId(roomId).toString(),
                stored->selectTextMessageIdToLastModifiedMapByRoomId(roomId).toString());
        // The checksum is raw bytes; hex gives it a readable form in which each byte counts. Both
        // sides must be asked with the same page size, since the checksum is computed over pages.
        compare(QStringLiteral("text message checksums") + inRoom,
                QString::fromLatin1(cached->selectTextMessageSummaryChecksumsByRoomId(roomId, ConsistencyCheckPageSize)
                                        .toHex()),
                QString::fromLatin1(stored->selectTextMessageSummaryChecksumsByRoomId(roomId, ConsistencyCheckPageSize)
                                        .toHex()));
        compare(QStringLiteral("last top-level text message") + inRoom,
                cached->selectLastTopLevelTextMessageByRoomId(roomId).toString(),
                stored->selectLastTopLevelTextMessageByRoomId(roomId).toString());
        // The charts are compared in their serialized form, so both sides must write equal charts
        // as the same bytes to agree.
        compare(QStringLiteral("discussions") + inRoom,
                QString::fromLatin1(cached->selectDiscussionChartByRoomId(roomId).toByteArray().toHex()),
                QString::fromLatin1(stored->selectDiscussionChartByRoomId(roomId).toByteArray().toHex()));
        compare(QStringLiteral("text message writers") + inRoom,
                idsText(cached->selectTextMessageUserIdsByRoomId(roomId)),
                idsText(stored->selectTextMessageUserIdsByRoomId(roomId)));
    }
    const UserSet users = m_stored->userDao()->selectAllUsers();
    for (const User &user : users.users()) {
        // The summary is compared per user as hex of its bytes, and the label carries the user id.
        compare(QStringLiteral("unread text messages of user %1").arg(user.userId()),
                QString::fromLatin1(cached->selectUnreadTextMessagesSummaryByUserId(user.userId()).toByteArray().toHex()),
                QString::fromLatin1(stored->selectUnreadTextMessagesSummaryByUserId(user.userId()).toByteArray().toHex()));
    }
}

void StorageCacheConsistencyCheck::compareAttachmentsAndTasks()
{
    AttachmentDao *cached = m_cached->attachmentDao();
    AttachmentDao *stored = m_stored->attachmentDao();
    compare(QStringLiteral("attachment count"), QString::number(cached->countAttachments()),
            QString::number(stored->countAttachments()));
    const RoomSet rooms = m_stored->roomDao()->selectAllRooms();
    for (const Room &room : rooms.rooms()) {
        const qint64 roomId = room.roomId();
        const QString inRoom = QStringLiteral(" in room %1").arg(roomId);
        // Kept in a variable because it is used twice: as the stored side of the next comparison
        // and as the source of the ids to fetch below.
        const EntityIdToLastModifiedMap times = stored->selectAttachmentIdToLastModifiedMapByRoomId(roomId);
        compare(QStringLiteral("attachment times") + inRoom,
                cached->selectAttachmentIdToLastModifiedMapByRoomId(roomId).toString(), times.toString());
        compare(QStringLiteral("attachment checksums") + inRoom,
                QString::fromLatin1(cached->selectAttachmentSummaryChecksumsByRoomId(roomId, ConsistencyCheckPageSize)
                                        .toHex()),
                QString::fromLatin1(stored->selectAttachmentSummaryChecksumsByRoomId(roomId, ConsistencyCheckPageSize)
                                        .toHex()));
        // The attachments are fetched room by room from the stored ids. One that belongs to no
        // stored room is not fetched here, though the total count above can still reveal it.
        const FlatSet<qint64> ids = times.entityIds();
        compare(QStringLiteral("attachments") + inRoom, attachmentsText(cached->selectAttachmentsByAttachmentIds(ids)),
                attachmentsText(stored->selectAttachmentsByAttachmentIds(ids)));
    }
    // The tasks are compared as whole lists, outside the room loop, because these reads take no
    // room.
    compare(QStringLiteral("upload tasks"),
            tasksText(m_cached->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks()),
            tasksText(m_stored->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks()));
    compare(QStringLiteral("download tasks"),
            tasksText(m_cached->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks()),
            tasksText(m_stored->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks()));
}

// Pictures are checked for the stored users, and properties for the types listed below. A new
// property type has to be added to that list, or it is left out of the check.
void StorageCacheConsistencyCheck::compareUserPicturesAndServerProperties()
{
    compare(QStringLiteral("user picture count"), QString::number(m_cached->userPictureDao()->countUserPictures()),
            QString::number(m_stored->userPictureDao()->countUserPictures()));
    const UserSet users = m_stored->userDao()->selectAllUsers();
    for (const User &user : users.users()) {
        const qint64 userId = user.userId();
        // The picture's text and its separately read last-modified time are joined into one
        // string, so a mismatch in either gives a single entry for the user.
        compare(QStringLiteral("picture of user %1").arg(userId),
                m_cached->userPictureDao()->selectUserPictureByUserId(userId).toString()
                    + QString::number(m_cached->userPictureDao()->selectLastModifiedByUserId(userId)),
                m_stored->userPictureDao()->selectUserPictureByUserId(userId).toString()
                    + QString::number(m_stored->userPictureDao()->selectLastModifiedByUserId(userId)));
    }
    // Compared whole: their debug texts mask the secrets some of them hold.
    for (const ServerPropertyType type :
         {ServerPropertyType::BasicGlobalPermissions, ServerPropertyType::WebApiAccessTokens,
          ServerPropertyType::BasicPublicRoomPermissions, ServerPropertyType::BasicPrivateRoomPermissions,
          ServerPropertyType::ServerSslOptions, ServerPropertyType::ServerPushNotificationOptions,
          ServerPropertyType::DirectoryServerOptions, ServerPropertyType::SmtpServerOptions,
          ServerPropertyType::UserSelfRegistrationOptions, ServerPropertyType::ServerId,
          ServerPropertyType::SelfSignedSslCertificateOptions}) {
        // This bypasses compare() and relies on the equality operator. The entry holds just the
        // name of the type, not the two values.
        if (!(m_cached->serverPropertyDao()->selectServerPropertyByType(type)
              == m_stored->serverPropertyDao()->selectServerPropertyByType(type)))
            m_differences.append(QStringLiteral("server property %1").arg(type.name()));
    }
}

} // namespace storage_cache_impl
