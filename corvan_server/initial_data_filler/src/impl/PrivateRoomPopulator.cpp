/*
 * Draws all user pairs when the stage starts, then turns one pair into a private room per item
 * until the list is empty. The users have to exist before that.
 */
#include "PrivateRoomPopulator.h"

#include "Engine.h"
#include "RoomEngine.h"
#include "TestDataFillerContext.h"
#include "TestDataRandom.h"
#include "UserEngine.h"

#include <QSet>

#include <algorithm>

namespace initial_data_filler_impl {

PrivateRoomPopulator::PrivateRoomPopulator(TestDataFillerContext *context)
    : TestDataPopulator(context, QStringLiteral("### Creating private rooms..."), 0, true)
{
}

void PrivateRoomPopulator::createNextPrivateRooms()
{
    runBatch();
}

void PrivateRoomPopulator::startWork()
{
    const QList<qint64> userIds = engine()->userEngine()->allUsers().userIds().list();
    const qint64 n = userIds.size();
    // A room counts for both its users, hence the halving. With 5 users and 3 rooms each, the
    // target is min(10, 7) = 7. The cap at n * (n - 1) / 2, the number of distinct pairs, lets the
    // drawing loop end.
    if (n >= 2) {
        // 64 bits: ten thousand users and a large count per user overflow an int.
        const qint64 target =
            std::min(n * (n - 1) / 2, n * qint64(m_context->config().numberOfPrivateRoomsPerUser()) / 2);
        QSet<QPair<qint64, qint64>> pairs;
        while (pairs.size() < target) {
            const qint64 a = userIds.at(TestDataRandom::uniformIndex(n));
            const qint64 b = userIds.at(TestDataRandom::uniformIndex(n));
            // The smaller id goes first, so (7, 3) and (3, 7) are one pair in the set.
            if (a != b)
                pairs.insert(qMakePair(std::min(a, b), std::max(a, b)));
        }
        m_userIdPairs = pairs.values();
    }
    m_progress = BatchProgress(QStringLiteral("private rooms"), int(m_userIdPairs.size()));
}

bool PrivateRoomPopulator::isComplete() const
{
    return m_userIdPairs.isEmpty();
}

void PrivateRoomPopulator::createItem()
{
    const QPair<qint64, qint64> pair = m_userIdPairs.takeLast();
    engine()->roomEngine()->createPrivateRoom(pair.first, pair.second);
}

} // namespace initial_data_filler_impl
