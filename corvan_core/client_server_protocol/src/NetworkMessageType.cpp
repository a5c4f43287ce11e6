/*
 * Answers questions about message type numbers: whether one is known, what it is called and
 * whether its arguments may be compressed. Names and known values come from the rows of
 * MessageTypeTable.h, while Unknown and the compression mark are handled by hand beside them. The
 * types that are not compressed form a separate list here.
 */
#include "client_server_protocol/NetworkMessageType.h"

#include "MessageTypeTable.h"

#include <QDebug>

#include <algorithm>

namespace client_server_protocol {

using client_server_protocol_impl::messageTypeRow;
using client_server_protocol_impl::MessageTypeRows;

namespace {

// A type missing from this list counts as compressible, so a new message that carries pictures or
// media frames has to be added by hand. The order does not matter, as the search is linear.
constexpr qint16 NetworkMessageTypeIncompressible[] = {
    NetworkMessageType::UserPictureResponse,
    NetworkMessageType::CameraSnapshotBroadcast,
    NetworkMessageType::UserPictureChangedEvent,
    NetworkMessageType::TransmitAudioFrameCommand,
    NetworkMessageType::AudioFrameEvent,
    NetworkMessageType::TransmitSvcVideoFrameRequest,
    NetworkMessageType::SvcVideoFrameEvent,
    NetworkMessageType::SetUserPictureRequest,
    NetworkMessageType::UserThumbnailsResponse,
    NetworkMessageType::SendScreenVideoFrameRequest,
    NetworkMessageType::ScreenVideoFrameEvent,
    NetworkMessageType::TransmitVideoFrameRequest,
    NetworkMessageType::VideoFrameEvent,
};

} // namespace

NetworkMessageType NetworkMessageType::fromInt(int value)
{
    if (value == Unknown)
        return Unknown;
    // The mark counts as a valid value because it also appears in a peer's list of types; code
    // that expects a real message type has to rule it out itself.
    if (value == NetworkMessageWithCompressedArgsDataMark)
        return NetworkMessageWithCompressedArgsDataMark;
    if (const auto *row = messageTypeRow(value))
        return Value(row->value);
    qCritical() << "Unexpected value:" << value;
    return Unknown;
}

QString NetworkMessageType::name() const
{
    if (m_value == Unknown)
        return QStringLiteral("Unknown");
    if (m_value == NetworkMessageWithCompressedArgsDataMark)
        return QStringLiteral("NetworkMessageWithCompressedArgsDataMark");
    // The length is passed along, so the name is not read up to a terminating zero.
    if (const auto *row = messageTypeRow(m_value))
        return QString::fromLatin1(row->name.data(), qsizetype(row->name.size()));
    qCritical() << "Unexpected m_value:" << toInt();
    return QString::number(m_value);
}

bool NetworkMessageType::isCompressible() const
{
    return std::find(std::begin(NetworkMessageTypeIncompressible), std::end(NetworkMessageTypeIncompressible), m_value)
           == std::end(NetworkMessageTypeIncompressible);
}

const QList<qint16> &NetworkMessageType::allTypes()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time, and the returned reference stays valid afterwards.
    static const QList<qint16> types = [] {
        QList<qint16> values;
        // The 2 makes room for Unknown and the mark, which are appended around the rows.
        values.reserve(qsizetype(std::size(MessageTypeRows)) + 2);
        values.append(Unknown);
        for (const auto &row : MessageTypeRows)
            values.append(row.value);
        values.append(NetworkMessageWithCompressedArgsDataMark);
        sortAndDeduplicate(values);
        return values;
    }();
    return types;
}

void NetworkMessageType::sortAndDeduplicate(QList<qint16> &types)
{
    // Sorting has to come first, since std::unique drops only equal neighbours: 5, 2, 5 becomes 2,
    // 5, 5 and then 2, 5. The caller's list is changed in place and its order is lost.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
}

} // namespace client_server_protocol
