#include "client_server_protocol/ResponseFrameBudget.h"

#include "AttachmentSerializer.h"
#include "NetworkMessageUtil.h"
#include "RoomSerializer.h"
#include "UserSerializer.h"

namespace client_server_protocol {

namespace {

// A list item: its type tag, its 32-bit length, then the bytes.
constexpr qint64 ResponseFrameBudgetItemHead = 1 + 4;

} // namespace

bool ResponseFrameBudget::take(const User &user)
{
    return takeBytes(ResponseFrameBudgetItemHead + client_server_protocol_impl::UserSerializer::toByteArray(user).size());
}

bool ResponseFrameBudget::take(const Attachment &attachment)
{
    return takeBytes(ResponseFrameBudgetItemHead
                     + AttachmentSerializer::toByteArray(attachment).size());
}

bool ResponseFrameBudget::take(const Room &room, const QList<UserToRoomRelation> &members)
{
    qint64 bytes = ResponseFrameBudgetItemHead + client_server_protocol_impl::RoomSerializer::toByteArray(room).size();
    for (const UserToRoomRelation &member : members)
        bytes += ResponseFrameBudgetItemHead + client_server_protocol_impl::NetworkMessageUtil::toByteArray(member).size();
    return takeBytes(bytes);
}

bool ResponseFrameBudget::takeThumbnail(const QByteArray &thumbnail)
{
    return takeBytes(1 + 8 + ResponseFrameBudgetItemHead + thumbnail.size());
}

bool ResponseFrameBudget::takeText(const QString &text)
{
    return takeBytes(ResponseFrameBudgetItemHead + text.toUtf8().size());
}

bool ResponseFrameBudget::takeIdTime()
{
    return takeBytes(IdTimeBytes);
}

EntityIdToLastModifiedMap ResponseFrameBudget::takeIdTimes(const EntityIdToLastModifiedMap &all,
                                                            EntityIdRange *range)
{
    EntityIdToLastModifiedMap taken;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!takeIdTime()) {
            *range = EntityIdRange(range->firstEntityId(), it.key() - 1);
            break;
        }
        taken.insert(it.key(), it.value());
    }
    return taken;
}

bool ResponseFrameBudget::takeBytes(qint64 bytes)
{
    if (m_takenBytes + bytes > MaxBytes)
        return false;
    m_takenBytes += bytes;
    return true;
}

} // namespace client_server_protocol
