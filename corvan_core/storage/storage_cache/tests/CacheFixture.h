#pragma once

#include "AttachmentDao.h"
#include "AttachmentDownloadTaskDao.h"
#include "AttachmentUploadTaskDao.h"
#include "DataLayerException.h"
#include "LocalDataItemDao.h"
#include "RoomDao.h"
#include "ServerPropertyDao.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessageDao.h"
#include "UserDao.h"
#include "UserPictureDao.h"
#include "UserToRoomRelationDao.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The storage cache over a fresh database. `sql` is the wrapped storage: a
// write through it goes behind the cache's back, so a read that still shows
// the old value was answered from memory.
struct CacheFixture
{
    QTemporaryDir folder;
    StorageImpl *sql = new StorageImpl(folder.filePath(QStringLiteral("corvan.db")));
    std::unique_ptr<storage_cache_impl::StorageCacheImpl> cache =
        std::make_unique<storage_cache_impl::StorageCacheImpl>(sql, nullptr);

    static User user(qint64 userId, const QString &userName, bool isAdmin = false, qint64 lastModified = 1000)
    {
        return User(userId, userName, QStringLiteral("hash"), UserStatus::Active, isAdmin, UserProperties(), 1000,
                    lastModified);
    }

    static Room room(qint64 roomId, const QString &roomName = QStringLiteral("room"))
    {
        return Room(roomId, RoomType::Public, roomName, RoomProperties(), 1000, 1000);
    }

    static UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator = false)
    {
        return UserToRoomRelation(userId, roomId,
                                  UserToRoomRelationProperties(isModerator, false, false, false, RoomPermissions()));
    }

    // Users 1..users named "user<id>", rooms 1..rooms, written through the cache.
    void addUsersAndRooms(int users, int rooms)
    {
        for (int userId = 1; userId <= users; ++userId)
            cache->userDao()->insertOrReplaceUser(user(userId, QStringLiteral("user%1").arg(userId)));
        for (int roomId = 1; roomId <= rooms; ++roomId)
            cache->roomDao()->insertOrReplaceRoom(room(roomId));
    }

    // Message and attachment rows the task tables may point to.
    void addAttachment(qint64 attachmentId, qint64 userId, qint64 roomId)
    {
        const qint64 textMessageId = attachmentId;
        sql->textMessageDao()->insertTextMessage(TextMessage(textMessageId, userId, roomId, 0,
                                                             TextMessageType::Regular, TextMarkupType::TextPlain,
                                                             QStringLiteral("m"), TextMessageProperties(), 1, 1));
        sql->attachmentDao()->insertAttachment(Attachment(attachmentId, textMessageId, roomId, AttachmentState::Initial,
                                                          QStringLiteral("f"), 1, QByteArray(), AttachmentProperties(),
                                                          1, 1));
    }

    template<typename Call>
    static bool raises(Call call)
    {
        try {
            call();
        } catch (const DataLayerException &) {
            return true;
        }
        return false;
    }
};

// The debug texts of the values of a list, a set or a single value.
template<typename Values>
QStringList textsOf(const Values &values)
{
    QStringList texts;
    for (const auto &value : values)
        texts.append(value.toString());
    return texts;
}

inline QString idsText(const FlatSet<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids.list())
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}
