/*
 * Filters the four room sets of an intercom summary, each by its own room right, and builds a new
 * summary from what remains. The rights are those of the summary's user, whoever asks for it.
 */
#include "RestrictUserIntercomSummaryToPermittedRooms.h"

#include "EffectivePermissions.h"

#include <QHash>

UserIntercomSummary restrictUserIntercomSummaryToPermittedRooms(Engine *engine, const UserIntercomSummary &summary)
{
    if (summary.isNull())
        return UserIntercomSummary();
    // One evaluation per room answers all four directions, as the four
    // intercom watchers would one by one.
    QHash<qint64, RoomPermissions> permissionsByRoomId;
    // The member pointer picks the right to test. With room 7 in both audio sets, its permissions
    // are computed once; if he may listen but not talk, 7 stays in the first set and leaves the
    // second.
    auto permitted = [&](const FlatSet<qint64> &roomIds, PermissionState (RoomPermissions::*right)() const) {
        FlatSet<qint64> kept;
        for (qint64 roomId : roomIds.list()) {
            auto it = permissionsByRoomId.constFind(roomId);
            if (it == permissionsByRoomId.cend())
                it = permissionsByRoomId.insert(roomId, effectiveRoomPermissions(summary.userId(), roomId, engine));
            if (((*it).*right)() == PermissionState::Granted)
                kept.insert(roomId);
        }
        return kept;
    };
    // C++ does not fix the order in which these arguments are evaluated; the result is the same
    // because the calls share nothing but the cache.
    return UserIntercomSummary(summary.userId(),
                               permitted(summary.roomIdsToReceiveAudioFrom(), &RoomPermissions::canIntercomListen),
                               permitted(summary.roomIdsToStreamAudioTo(), &RoomPermissions::canIntercomTalk),
                               permitted(summary.roomIdsToReceiveCameraFrom(), &RoomPermissions::canIntercomWatchVideo),
                               permitted(summary.roomIdsToStreamCameraTo(), &RoomPermissions::canIntercomStreamVideo));
}
