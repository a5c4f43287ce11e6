#include "UserEngineImpl.h"

#include "AttachmentDao.h"
#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModificationTime.h"
#include "RoomEngine.h"
#include "ServerPropertyEngine.h"
#include "Storage.h"
#include "TextMessageDao.h"
#include "TextMessageEngine.h"
#include "UserCreatedEngineEvent.h"
#include "UserDao.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureEngine.h"
#include "UserSessionSnapshotDao.h"
#include "UserToRoomRelationDao.h"
#include "UserToRoomRelationEngine.h"
#include "UserUpdatedEngineEvent.h"
#include "WebApiAccessTokens.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace engine_impl {

UserEngineImpl::UserEngineImpl(Storage *storage, Engine *engine)
    : UserEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
    // A stop within the second after a mark left it stored, answered as
    // done, and nothing else asks for the deletion again.
    scheduleMarkedDeletions();
    // A deletion whose turn was lost came back with it, the user still
    // marked. Done again once a write is stored, that is once the disk has
    // room: at each lost turn it would run its whole cascade in vain. Read
    // in a later turn: the last reports come while the storage is deleted.
    // Once a minute at most: a disk with room for small writes only loses
    // every large cascade, and each loss drops the connections its events
    // were for, whose logins store writes again.
    connect(m_storage, &Storage::writeTransactionStored, this, [this](qint64, bool isStored) {
        if (!isStored) {
            m_isWriteLost = true;
            return;
        }
        if (!std::exchange(m_isWriteLost, false) || m_isRetryPending)
            return;
        m_isRetryPending = true;
        const qint64 wait =
            m_sinceLastRetry.isValid() ? qMax<qint64>(0, RetryIntervalInMillis - m_sinceLastRetry.elapsed()) : 0;
        QTimer::singleShot(wait, this, [this] {
            m_isRetryPending = false;
            m_sinceLastRetry.start();
            scheduleMarkedDeletions();
        });
    });
}

void UserEngineImpl::scheduleMarkedDeletions()
{
    const QList<User> users = m_storage->userDao()->selectAllUsers().users();
    for (const User &user : users) {
        if (user.status() == UserStatus::DeletionInProgress && !m_scheduledDeletionCounts.contains(user.userId()))
            scheduleDeletion(user.userId());
    }
}

qint64 UserEngineImpl::nextUserId()
{
    return m_storage->userDao()->nextUserId();
}

void UserEngineImpl::createUser(const User &user)
{
    if (!m_engine->userEngine()->findUserByUserId(user.userId()).isNull()) {
        qCritical() << "User already exists with userId=" << user.userId();
        return;
    }
    if (isUserNameHeldByAnotherUser(user.userName(), user.userId(), true))
        return;
    m_storage->userDao()->insertOrReplaceUser(user);
    emit engineEvent(UserCreatedEngineEvent(user.userId()));
    // An import may make him marked: deleted a second later as by a mark,
    // not kept until the next start.
    if (user.status() == UserStatus::DeletionInProgress)
        scheduleDeletion(user.userId());
}

void UserEngineImpl::updateUser(const User &user)
{
    const User oldUser = m_engine->userEngine()->findUserByUserId(user.userId());
    if (oldUser.isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(user.userId());
        return;
    }
    if (isUserNameHeldByAnotherUser(user.userName(), user.userId(), user.userName() != oldUser.userName()))
        return;
    const User written(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(),
                       user.properties(), user.createdUtcMillis(),
                       ModificationTime::after(oldUser.lastModifiedUtcMillis(), user.lastModifiedUtcMillis()));
    m_storage->userDao()->insertOrReplaceUser(written);
    emit engineEvent(UserUpdatedEngineEvent(written, oldUser));
    // A later turn, so the status change is committed before the cascade starts.
    if (user.status() == UserStatus::DeletionInProgress)
        scheduleDeletion(user.userId());
}

void UserEngineImpl::scheduleDeletion(qint64 userId)
{
    ++m_scheduledDeletionCounts[userId];
    QTimer::singleShot(1000, this, [this, userId] {
        if (--m_scheduledDeletionCounts[userId] == 0)
            m_scheduledDeletionCounts.remove(userId);
        // The mark as it is stored now: a suspension within the second, or
        // a turn whose COMMIT lost the mark, calls the deletion off. A user
        // already gone is the deletion's own to report.
        const User user = m_engine->userEngine()->findUserByUserId(userId);
        if (!user.isNull() && user.status() != UserStatus::DeletionInProgress) {
            qInfo().noquote() << "The deletion of user" << userId
                              << "is called off: his status is now" << user.status().name();
            return;
        }
        m_engine->userEngine()->deleteUserByUserId(userId);
    });
}

void UserEngineImpl::deleteUserByUserId(qint64 userId)
{
    const User user = m_engine->userEngine()->findUserByUserId(userId);
    if (user.isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(userId);
        return;
    }
    qDebug().noquote() << "Starting to delete a user:" << user.toString();
    const FlatSet<qint64> usersToNotify = m_engine->userEngine()->relatedUserIdsByUserId(userId);
    RoomEngine *roomEngine = m_engine->roomEngine();
    // A private room goes with either of its two. A stored database may hold
    // one of more (imports could join users to any room): it keeps the
    // others' talk, and only his part of it goes, as in a public room.
    const FlatSet<qint64> ownPrivateRoomIds = roomEngine->roomIdsByUserIdAndRoomType(userId, RoomType::Private);
    QList<qint64> privateRoomIdList;
    for (qint64 roomId : ownPrivateRoomIds.list()) {
        if (m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId).list().size() <= 2)
            privateRoomIdList.append(roomId);
    }
    const FlatSet<qint64> privateRoomIds(privateRoomIdList);
    deleteOtherUsersRepliesByUserId(userId, privateRoomIds);
    AttachmentDao *attachmentDao = m_storage->attachmentDao();
    const FlatSet<qint64> attachmentIds = attachmentDao->selectAttachmentIdsByUserId(userId);
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(attachmentIds);
    attachmentDao->deleteAttachmentsByUserId(userId);
    m_storage->textMessageDao()->deleteTextMessagesByUserId(userId);
    for (qint64 roomId : privateRoomIds.list())
        roomEngine->deleteRoomByRoomId(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByUserId(userId);
    m_engine->userPictureEngine()->deleteUserPictureByUserId(userId);
    // The saved sessions refer to the user row: left in place they would
    // make its deletion fail after everything above is gone.
    deleteUserSessionSnapshotsByUserId(userId);
    UserDao *userDao = m_storage->userDao();
    userDao->deleteUserByUserId(userId);
    if (!userDao->selectUserByUserId(userId).isNull()) {
        qCritical().noquote() << "Cannot delete user:" << user.toString();
        return;
    }
    // His web API token is kept with the server's properties, which no row
    // ties to him: left there, every user ever deleted kept his for good,
    // read again at each request that shows a token.
    ServerPropertyEngine *serverProperties = m_engine->serverPropertyEngine();
    WebApiAccessTokens tokens = serverProperties->webApiAccessTokens();
    if (tokens.remove(userId))
        serverProperties->setWebApiAccessTokens(tokens);
    qDebug().noquote() << "User deleted successfully:" << user.toString();
    emit engineEvent(UserDeletedEngineEvent(userId, attachmentIds.list(), usersToNotify));
}

UserSet UserEngineImpl::allUsers()
{
    return m_storage->userDao()->selectAllUsers();
}

User UserEngineImpl::findUserByUserId(qint64 userId)
{
    return m_storage->userDao()->selectUserByUserId(userId);
}

User UserEngineImpl::findUserByUserName(const QString &userName)
{
    return m_storage->userDao()->selectUserByUserName(userName);
}

User UserEngineImpl::findUserByUserNameIgnoringCase(const QString &userName)
{
    const User exact = m_storage->userDao()->selectUserByUserName(userName);
    if (!exact.isNull())
        return exact;
    // In id order: the first match has the lowest id.
    return m_storage->userDao()->selectUsersByUserNameIgnoringCase(userName).users().value(0);
}

bool UserEngineImpl::isUserNameTaken(const QString &userName, qint64 exceptUserId)
{
    const UserSet users = m_storage->userDao()->selectUsersByUserNameIgnoringCase(userName);
    return std::any_of(users.users().cbegin(), users.users().cend(),
                       [exceptUserId](const User &user) { return user.userId() != exceptUserId; });
}

User UserEngineImpl::findUserByEmailAddress(const QString &emailAddress)
{
    const QString wanted = emailAddress.toLower();
    const UserSet users = m_storage->userDao()->selectAllUsers();
    for (const User &user : users.users()) {
        if (user.properties().emailAddress().toLower() == wanted)
            return user;
    }
    return User();
}

UserSet UserEngineImpl::usersByUserIds(const QList<qint64> &userIds)
{
    return m_storage->userDao()->selectAllUsers().usersByIds(userIds);
}

UserSet UserEngineImpl::usersByRoomId(qint64 roomId)
{
    return usersByUserIds(userIdsByRoomId(roomId).list());
}

FlatSet<qint64> UserEngineImpl::userIdsByRoomId(qint64 roomId)
{
    return m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
}

FlatSet<qint64> UserEngineImpl::relatedUserIdsByUserId(qint64 userId)
{
    UserToRoomRelationDao *relations = m_storage->userToRoomRelationDao();
    QList<qint64> userIds = m_storage->userDao()->selectUsersByIsAdmin(true).userIds().list();
    userIds.append(relations->selectUserIdsSharingRoomsWithUserId(userId).list());
    // The members of a room he wrote in see him beside his messages after
    // he left it, as their users-to-rooms charts do.
    const FlatSet<qint64> ownRoomIds = relations->selectUserToRoomRelationsByUserId(userId).roomIds();
    const FlatSet<qint64> writtenInRoomIds = m_storage->textMessageDao()->selectTextMessageRoomIdsByUserId(userId);
    for (qint64 roomId : writtenInRoomIds.list()) {
        if (!ownRoomIds.contains(roomId))
            userIds.append(relations->selectUserToRoomRelationsByRoomId(roomId).userIds().list());
    }
    return FlatSet<qint64>(userIds);
}

void UserEngineImpl::deleteOtherUsersRepliesByUserId(qint64 userId, const FlatSet<qint64> &privateRoomIds)
{
    // Left behind, a reply hangs under a message that is gone, where no
    // clearing of the room's history reaches it or its attachments' files;
    // the cascade of a message deleted alone takes them too.
    TextMessageDao *dao = m_storage->textMessageDao();
    const FlatSet<qint64> ownIds = dao->selectTextMessageIdsByUserId(userId);
    // His top-level messages by room, read a slice at a time: the work and
    // the memory follow his messages, not the whole history.
    constexpr qsizetype SliceSize = 1000;
    QMap<qint64, QList<qint64>> topLevelIdsByRoomId;
    for (qsizetype offset = 0; offset < ownIds.list().size(); offset += SliceSize) {
        const FlatSet<qint64> sliceIds(ownIds.list().mid(offset, SliceSize));
        const TextMessageSet slice = dao->selectTextMessagesByTextMessageIds(sliceIds);
        for (const TextMessage &textMessage : slice.textMessages()) {
            // His private rooms go whole, with all their messages.
            if (!textMessage.hasParentTextMessage() && !privateRoomIds.contains(textMessage.roomId()))
                topLevelIdsByRoomId[textMessage.roomId()].append(textMessage.textMessageId());
        }
    }
    FlatSet<qint64> replyIds;
    for (auto room = topLevelIdsByRoomId.cbegin(); room != topLevelIdsByRoomId.cend(); ++room) {
        const DiscussionChart chart = dao->selectDiscussionChartByRoomId(room.key());
        for (qint64 textMessageId : room.value()) {
            const FlatSet<qint64> discussionIds = chart.discussionTextMessageIds(textMessageId);
            for (qint64 replyId : discussionIds.list()) {
                if (!ownIds.contains(replyId))
                    replyIds.insert(replyId);
            }
        }
    }
    TextMessageEngine *textMessageEngine = m_engine->textMessageEngine();
    for (qint64 replyId : replyIds.list())
        textMessageEngine->deleteTextMessageByTextMessageId(replyId);
}

void UserEngineImpl::deleteUserSessionSnapshotsByUserId(qint64 userId)
{
    UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    const QList<UserSessionSnapshot> snapshots = dao->selectAllUserSessionSnapshots();
    for (const UserSessionSnapshot &snapshot : snapshots) {
        if (snapshot.userId() == userId)
            dao->deleteUserSessionSnapshotByUserSessionId(snapshot.userSessionId());
    }
}

bool UserEngineImpl::isUserNameHeldByAnotherUser(const QString &userName, qint64 userId, bool isCaseIgnored)
{
    // The table keeps names unique; writing a held name would fail there, or
    // with a replacing write take the other user's row. Names that differ
    // in case alone would name two accounts to people and to logins.
    const User holder = m_engine->userEngine()->findUserByUserName(userName);
    if (!holder.isNull() && holder.userId() != userId) {
        qCritical() << "User name is already taken by userId=" << holder.userId();
        return true;
    }
    if (!isCaseIgnored || !isUserNameTaken(userName, userId))
        return false;
    qCritical().noquote() << "User name is already taken in another letter case:" << userName;
    return true;
}

} // namespace engine_impl
