// links: persistent_data_entities
// Feeds arbitrary bytes to the readers of the stored and sent user and
// permission blobs, and checks that whatever they read writes back to bytes
// that read as the same value.
#include "GlobalPermissions.h"
#include "RoomPermissions.h"
#include "UserProperties.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const UserProperties properties = UserProperties::fromByteArray(input);
    check(UserProperties::fromByteArray(properties.toByteArray()) == properties);
    (void)properties.toString();

    GlobalPermissions global = GlobalPermissions::allDenied();
    if (GlobalPermissions::fromByteArray(input, &global)) {
        GlobalPermissions again;
        check(GlobalPermissions::fromByteArray(global.toByteArray(), &again) && again == global);
    } else {
        check(global == GlobalPermissions::allDenied());
    }

    RoomPermissions room;
    if (RoomPermissions::fromByteArray(input, &room)) {
        RoomPermissions again = RoomPermissions::allGranted();
        check(RoomPermissions::fromByteArray(room.toByteArray(), &again));
        check(again.toByteArray() == room.toByteArray());
    }
    (void)room.toString();
    return 0;
}
