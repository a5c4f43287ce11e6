/*
 * Creates public rooms with names from text files and random members. startWork() settles the
 * member limits and prepares one name per room; each item then takes a name off the list, and the
 * stage is complete when the list is empty. Members are drawn from the users present at that
 * moment, so the users have to be created earlier.
 */
#include "PublicRoomPopulator.h"

#include "ByteArrayUtil.h"
#include "Engine.h"
#include "FileTreeWalker.h"
#include "FileUtil.h"
#include "RoomEngine.h"
#include "StringUtil.h"
#include "TestDataFillerContext.h"
#include "TestDataRandom.h"
#include "UserEngine.h"
#include "UserToRoomRelationSet.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace initial_data_filler_impl {

PublicRoomPopulator::PublicRoomPopulator(TestDataFillerContext *context)
    : TestDataPopulator(context, QStringLiteral("### Creating public rooms..."), 0, false)
{
    m_progress = BatchProgress(QStringLiteral("public rooms"), context->config().totalNumberOfPublicRooms());
}

void PublicRoomPopulator::createNextPublicRooms()
{
    runBatch();
}

void PublicRoomPopulator::startWork()
{
    const TestDataFillerConfig &config = m_context->config();
    // A negative minimum means none; a maximum below the minimum means exactly the minimum.
    m_minUsers = std::max(0, config.minUsersInPublicRoom());
    m_maxUsers = std::max(m_minUsers, config.maxUsersInPublicRoom());
    if (m_minUsers != config.minUsersInPublicRoom() || m_maxUsers != config.maxUsersInPublicRoom())
        qWarning() << "Users per public room taken as" << m_minUsers << "to" << m_maxUsers;
    loadPublicRoomNames();
}

void PublicRoomPopulator::loadPublicRoomNames()
{
    QStringList names;
    FileTreeWalker walker(m_context->config().publicRoomNamesDirs());
    for (QFileInfo info = walker.next(); !info.filePath().isEmpty(); info = walker.next()) {
        // Only ".txt" files count, in upper or lower case. Each non-empty line of them is one
        // name.
        if (!info.isFile() || info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0)
            continue;
        QByteArray bytes;
        if (!FileUtil::readAll(info.absoluteFilePath(), &bytes))
            continue;
        for (const QString &line : StringUtil::splitLines(QString::fromUtf8(bytes))) {
            if (!line.isEmpty())
                names.append(line);
        }
    }
    // A negative total becomes 0, because mid() below takes a length of -1 as the whole list.
    const int total = std::max(0, m_context->config().totalNumberOfPublicRooms());
    // An empty list stays empty when doubled, so the loop below would not end.
    if (names.isEmpty()) {
        // Nothing to repeat up to the total.
        if (total > 0)
            qCritical() << "No public room names found; no public rooms are created";
        return;
    }
    // This shuffle decides which names survive the cut when there are more than needed. The list
    // then doubles until it is long enough: 3 names for 10 rooms grow to 6 and 12, and 10 are
    // kept.
    names = TestDataRandom::shuffled(names);
    while (names.size() < total)
        names.append(QStringList(names));
    // Shuffled again, so the repeats do not follow in the same order.
    m_publicRoomNames = TestDataRandom::shuffled(names.mid(0, total));
}

bool PublicRoomPopulator::isComplete() const
{
    return m_publicRoomNames.isEmpty();
}

void PublicRoomPopulator::createItem()
{
    createPublicRoom(m_publicRoomNames.takeFirst());
}

void PublicRoomPopulator::createPublicRoom(const QString &name)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The id is taken before the room is created, because the member relations carry it too.
    const Room room(engine()->roomEngine()->nextRoomId(), RoomType::Public, name, RoomProperties(), now, now);
    engine()->roomEngine()->createRoom(room, randomUsers(room.roomId()));
}

UserToRoomRelationSet PublicRoomPopulator::randomUsers(qint64 roomId)
{
    const UserSet allUsers = engine()->userEngine()->allUsers();
    const QList<qint64> userIds = allUsers.userIds().list();
    const qint64 wanted = TestDataRandom::uniformInRange(m_minUsers, m_maxUsers);
    QList<qint64> members;
    // With fewer users than wanted, all of them join. Otherwise the set drops repeated draws, and
    // enough distinct users exist for the loop to end.
    if (userIds.size() < wanted) {
        members = userIds;
    } else {
        QSet<qint64> drawn;
        while (drawn.size() < wanted)
            drawn.insert(userIds.at(TestDataRandom::uniformIndex(userIds.size())));
        members = drawn.values();
        // A QSet has no defined order, so the ids are sorted.
        std::sort(members.begin(), members.end());
    }
    UserToRoomRelationSet relations;
    for (const qint64 userId : members) {
        const bool isModerator = ByteArrayUtil::generateRandomBool(0.2);
        const bool isNotificationsMuted = ByteArrayUtil::generateRandomBool(0.2);
        const bool isPinned = ByteArrayUtil::generateRandomBool(0.2);
        const bool isArchived = ByteArrayUtil::generateRandomBool(0.2);
        // The flags are passed by position, in another order than they are drawn above.
        relations.insertOrUpdate(UserToRoomRelation(
            userId, roomId,
            UserToRoomRelationProperties(isModerator, isArchived, isPinned, isNotificationsMuted, RoomPermissions())));
    }
    return relations;
}

} // namespace initial_data_filler_impl
