#pragma once

#include "EngineImpl.h"
#include "RoomDao.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The engine on a fresh database, as the server builds it: the SQL storage
// behind the storage cache behind the engine. Rows that a test only needs
// to exist are written straight through the DAOs, which announce nothing.
struct EngineFixture
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("corvan.db"));
    StorageCache *storage = storage_cache_impl::StorageCacheImpl::create(new StorageImpl(path), nullptr);
    std::unique_ptr<engine_impl::EngineImpl> engine = std::make_unique<engine_impl::EngineImpl>(storage, nullptr);

    void addUser(qint64 userId, const QString &userName, bool isAdmin = false, const QString &emailAddress = {})
    {
        UserProperties properties;
        if (!emailAddress.isEmpty())
            properties.setEmailAddress(emailAddress);
        storage->userDao()->insertOrReplaceUser(User(userId, userName, QStringLiteral("hash"), UserStatus::Active,
                                                     isAdmin, properties, 1000, 1000));
    }

    void addRoom(qint64 roomId)
    {
        storage->roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1000, 1000));
    }

    // "user:room", with ":m" for a moderator.
    void addMembers(const QStringList &members)
    {
        for (const QString &member : members)
            storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relationFromText(member));
    }

    QStringList members() { return membersText(storage->userToRoomRelationDao()->selectAllUserToRoomRelations()); }

    static UserToRoomRelation relationFromText(const QString &text)
    {
        const QStringList parts = text.split(QLatin1Char(':'));
        UserToRoomRelationProperties properties;
        if (parts.value(2) == QLatin1String("m"))
            properties = UserToRoomRelationProperties(true, false, false, false, RoomPermissions());
        return UserToRoomRelation(parts.at(0).toLongLong(), parts.at(1).toLongLong(), properties);
    }

    static QString relationText(const UserToRoomRelation &relation)
    {
        if (relation.isNull())
            return QStringLiteral("null");
        return QStringLiteral("%1:%2%3")
            .arg(relation.userId())
            .arg(relation.roomId())
            .arg(relation.properties().isModerator() ? QStringLiteral(":m") : QString());
    }

    static QStringList membersText(const UserToRoomRelationSet &relations)
    {
        QStringList result;
        for (const UserToRoomRelation &relation : relations.relations())
            result.append(relationText(relation));
        return result;
    }

    static QString idsText(const FlatSet<qint64> &ids)
    {
        QStringList parts;
        for (qint64 id : ids.list())
            parts.append(QString::number(id));
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
};

// Every engine event in the order subscribers receive it, as its debug text
// or as a test's own description.
class EventLog : public QObject
{
public:
    using Describe = std::function<QString(const EngineEvent &)>;

    explicit EventLog(Engine *engine, Describe describe = {}) : m_describe(std::move(describe))
    {
        connect(engine, &Engine::engineEvent, this, [this](const EngineEvent &event) {
            m_events.append(m_describe ? m_describe(event) : event.toString());
        });
    }

    QStringList events() const { return m_events; }

private:
    Describe m_describe;
    QStringList m_events;
};
