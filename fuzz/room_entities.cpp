// links: persistent_data_entities
// Feeds arbitrary bytes to the readers of the stored and sent room,
// membership and attachment records and of a local data item's read marks,
// and checks that whatever they read writes back to bytes that read the same.
#include "AttachmentProperties.h"
#include "LocalDataItem.h"
#include "RoomProperties.h"
#include "UserToRoomRelationProperties.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const RoomProperties room = RoomProperties::fromByteArray(input);
    const QByteArray roomBytes = room.toByteArray();
    check(RoomProperties::fromByteArray(roomBytes).toByteArray() == roomBytes);
    (void)room.toString();

    const UserToRoomRelationProperties member = UserToRoomRelationProperties::fromByteArray(input);
    const QByteArray memberBytes = member.toByteArray();
    check(UserToRoomRelationProperties::fromByteArray(memberBytes).toByteArray() == memberBytes);
    (void)member.toString();

    const AttachmentProperties attachment = AttachmentProperties::fromByteArray(input);
    check(AttachmentProperties::fromByteArray(attachment.toByteArray()).hasThumbnail() == attachment.hasThumbnail());

    const LocalDataItem item(1, LocalDataItemDataType::TextMessagesReadTimestamps, input);
    const QMap<qint64, qint64> marks = item.dataAsTextMessagesReadTimestamps();
    LocalDataItem again;
    again.setDataAsTextMessagesReadTimestamps(marks);
    check(again.dataAsTextMessagesReadTimestamps() == marks);
    (void)item.toString();
    return 0;
}
