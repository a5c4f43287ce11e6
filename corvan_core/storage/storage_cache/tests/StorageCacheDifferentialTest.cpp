#include "CacheFixture.h"
#include "UserSessionSnapshotDao.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

// One seeded random sequence of writes runs against the SQL storage alone
// and against the storage cache over a second database; every read, made
// at random points between the writes and in full sweeps, must give the
// same answer on both, and every write must be refused on both or on
// neither. Small id ranges make clashes, foreign-key refusals, renames and
// repeated memberships common.
namespace {

constexpr int DifferentialUsers = 8;
constexpr int DifferentialRooms = 5;
constexpr int DifferentialAttachments = 7; // the last one has no row
constexpr qint64 OwnerUserId = 100;        // writes the messages the attachments hang on
constexpr qint64 OwnerRoomId = 100;

const QList<ServerPropertyType> DifferentialPropertyTypes{ServerPropertyType::ServerId,
                                                          ServerPropertyType::WebApiAccessTokens};

// The arguments of one step, drawn once and applied to both storages.
struct Step
{
    int kind = 0;
    qint64 a = 0;
    qint64 b = 0;
    int c = 0;
    FlatSet<qint64> ids;
};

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
    return QStringLiteral("%1:%2:%3")
        .arg(relation.userId())
        .arg(relation.roomId())
        .arg(QString::fromLatin1(relation.properties().toByteArray().toHex()));
}

QString differentialRelationsText(const UserToRoomRelationSet &relations)
{
    QStringList texts;
    for (const UserToRoomRelation &relation : relations.relations())
        texts.append(differentialRelationText(relation));
    return texts.join(QLatin1Char('|'));
}

QString differentialPictureText(const UserPicture &picture)
{
    return picture.toString() + QString::fromLatin1(picture.imageData().toHex());
}

QString differentialPropertyText(const ServerProperty &property)
{
    return property.toString() + QString::fromLatin1(property.data().toHex());
}

// The writes. Returns whether the storage refused the write.
bool differentialWrite(Storage *storage, const Step &step)
{
    try {
        switch (step.kind) {
        case 0:
        case 1: {
            const bool isAdmin = step.c & 1;
            const QString hash = QString(1 + (step.c >> 1) % 3, QLatin1Char('h'));
            storage->userDao()->insertOrReplaceUser(User(step.a, QStringLiteral("name%1").arg(step.b), hash,
                                                         UserStatus::Active, isAdmin, UserProperties(), step.c,
                                                         step.c + 1));
            break;
        }
        case 2:
            storage->userDao()->deleteUserByUserId(step.a);
            break;
        case 3:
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
            LocalDataItem item(step.a, LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
            item.setDataAsTextMessagesReadTimestamps({{step.b, step.c}});
            storage->localDataItemDao()->insertOrReplaceLocalDataItem(item);
            break;
        }
        case 18:
            storage->localDataItemDao()->deleteLocalDataItemByLocalDataItemId(step.a);
            break;
        default:
            storage->clearCache();
            break;
        }
    } catch (const DataLayerException &) {
        return true;
    }
    return false;
}
constexpr int DifferentialWriteKinds = 20;

// The reads, each as one text.
QString differentialRead(Storage *storage, const Step &step)
{
    switch (step.kind) {
    case 0:
        return differentialUsersText(storage->userDao()->selectAllUsers());
    case 1:
        return differentialUserText(storage->userDao()->selectUserByUserId(step.a));
    case 2:
        return differentialUserText(storage->userDao()->selectUserByUserName(QStringLiteral("name%1").arg(step.b)));
    case 3:
        return differentialUsersText(storage->userDao()->selectUsersByIsAdmin(step.c & 1));
    case 4:
        return differentialPictureText(storage->userPictureDao()->selectUserPictureByUserId(step.a));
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
    case 14:
        return storage->attachmentUploadTaskDao()->selectAttachmentUploadTaskByAttachmentId(step.a).toString()
               + textsOf(storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks()).join(QLatin1Char('|'));
    case 15:
        return storage->attachmentDownloadTaskDao()->selectAttachmentDownloadTaskByAttachmentId(step.a).toString()
               + textsOf(storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks()).join(QLatin1Char('|'));
    case 16:
        return differentialPropertyText(storage->serverPropertyDao()->selectServerPropertyByType(
            DifferentialPropertyTypes.at(step.c % DifferentialPropertyTypes.size())));
    default:
        return textsOf(storage->localDataItemDao()->selectLocalDataItemsByDataType(
                           LocalDataItemDataType::TextMessagesReadTimestamps, -1))
                   .join(QLatin1Char('|'))
               + storage->localDataItemDao()->selectLocalDataItemByLocalDataItemId(step.a).toString();
    }
}
constexpr int DifferentialReadKinds = 18;

class DifferentialSides
{
public:
    DifferentialSides()
    {
        for (Storage *storage : {static_cast<Storage *>(m_plain.storage.get()), static_cast<Storage *>(m_cached.cache.get())}) {
            // Through the wrapped DAOs: the caches start cold.
            Storage *sql = storage == m_cached.cache.get() ? m_cached.sql : storage;
            sql->userDao()->insertOrReplaceUser(
                User(OwnerUserId, QStringLiteral("owner"), QStringLiteral("h"), UserStatus::Active, false,
                     UserProperties(), 1, 1));
            sql->roomDao()->insertOrReplaceRoom(
                Room(OwnerRoomId, RoomType::Public, QStringLiteral("owner"), RoomProperties(), 1, 1));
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

private:
    struct Plain
    {
        QTemporaryDir folder;
        std::unique_ptr<StorageImpl> storage = std::make_unique<StorageImpl>(folder.filePath(QStringLiteral("plain.db")));
    };
    Plain m_plain;
    CacheFixture m_cached;
};

Step differentialStep(QRandomGenerator &random, int kinds)
{
    Step step;
    step.kind = random.bounded(kinds);
    step.a = random.bounded(DifferentialUsers + 2); // ids 0 and beyond the range miss
    step.b = random.bounded(DifferentialRooms + 2);
    step.c = random.bounded(64);
    QList<qint64> ids;
    for (int i = random.bounded(4); i > 0; --i)
        ids.append(random.bounded(DifferentialRooms + 2));
    step.ids = FlatSet<qint64>(ids);
    return step;
}

// Tasks are keyed by attachment: map the user-sized id onto the attachments.
Step differentialWriteStep(QRandomGenerator &random)
{
    Step step = differentialStep(random, DifferentialWriteKinds);
    if (step.kind >= 12 && step.kind <= 15)
        step.a = 1 + step.a % DifferentialAttachments;
    return step;
}

} // namespace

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
        DifferentialSides sides;
        int refused = 0;
        auto sweep = [&](int at) {
            for (int kind = 0; kind < DifferentialReadKinds; ++kind) {
                for (qint64 a = 0; a <= DifferentialUsers + 1; ++a) {
                    Step step{kind, a, a % (DifferentialRooms + 2), int(a), FlatSet<qint64>{1, a, a + 2}};
                    const QString expected = differentialRead(sides.plain(), step);
                    const QString actual = differentialRead(sides.cached(), step);
                    if (actual != expected)
                        QFAIL(qPrintable(QStringLiteral("sweep after step %1, read %2 (%3): %4 instead of %5")
                                             .arg(at).arg(kind).arg(a).arg(actual, expected)));
                }
            }
        };
        for (int i = 0; i < steps; ++i) {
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
            const bool plainRefused = differentialWrite(sides.plain(), step);
            const bool cachedRefused = differentialWrite(sides.cached(), step);
            if (plainRefused != cachedRefused)
                QFAIL(qPrintable(QStringLiteral("step %1, write %2: refused %3 by the cache, %4 by the tables")
                                     .arg(i).arg(step.kind).arg(cachedRefused).arg(plainRefused)));
            refused += plainRefused;
            if (i % 500 == 0)
                sweep(i);
        }
        sweep(steps);
        // The sequence must have exercised refusals as well as writes that went in.
        QVERIFY2(refused > steps / 20, qPrintable(QString::number(refused)));
        QVERIFY(!sides.cached()->userDao()->selectAllUsers().isEmpty());
        QVERIFY(!sides.cached()->userToRoomRelationDao()->selectAllUserToRoomRelations().isEmpty());
    }
};

QTEST_GUILESS_MAIN(StorageCacheDifferentialTest)
#include "StorageCacheDifferentialTest.moc"
