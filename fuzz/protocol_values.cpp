// links: client_server_protocol
// Feeds arbitrary bytes to the readers of the session, health, container,
// imported-user and video-frame blobs that messages carry: whatever a reader
// accepts must write back to bytes that read again and write the same;
// whatever it refuses must leave its target alone.
#include "NetworkMessageUtil.h"
#include "ServerHealthSerializer.h"
#include "SvcVideoFrameSerializer.h"
#include "UserSessionInfoSerializer.h"
#include "UserToImportSerializer.h"
#include "VideoFrameSerializer.h"
#include "FuzzSupport.h"

namespace {

using namespace client_server_protocol;
using namespace client_server_protocol_impl;

// Value has to be named at the call: it fixes the type of read, which picks the right one among
// overloaded readers. Values are compared through their written bytes, so Value needs no equality
// operator.
template<typename Value, typename Write>
void roundTrip(const QByteArray &input, bool (*read)(const QByteArray &, Value *), Write write)
{
    // The target starts as a default value, and its encoding is the yardstick for a refused read.
    Value value;
    const QByteArray before = write(value);
    if (!read(input, &value)) {
        check(write(value) == before);
        return;
    }
    // The input is not compared with these bytes, since a reader may accept a form that the writer
    // would put differently. Only the second write has to match the first.
    const QByteArray once = write(value);
    Value again;
    check(read(once, &again));
    check(write(again) == once);
}

// For types whose writer is an overload of NetworkMessageUtil::toByteArray; the lambda's parameter
// type selects it.
template<typename Value>
void roundTrip(const QByteArray &input, bool (*read)(const QByteArray &, Value *))
{
    roundTrip<Value>(input, read, [](const Value &v) { return NetworkMessageUtil::toByteArray(v); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    // Every reader below gets this same whole input, with no byte set aside to choose one.
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    roundTrip<UserSessionInfo>(input, &UserSessionInfoSerializer::fromByteArray,
                               [](const UserSessionInfo &v) { return UserSessionInfoSerializer::toByteArray(v); });
    roundTrip<UserSessionInfoList>(input, &UserSessionInfoSerializer::fromByteArray, [](const UserSessionInfoList &v) {
        return UserSessionInfoSerializer::toByteArray(v);
    });
    roundTrip<CorvanServerHealth>(input, &ServerHealthSerializer::fromByteArray,
                                  [](const CorvanServerHealth &v) { return ServerHealthSerializer::toByteArray(v); });

    roundTrip<QMap<qint64, QByteArray>>(input, &NetworkMessageUtil::fromByteArray);
    roundTrip<QMap<qint64, qint64>>(input, &NetworkMessageUtil::fromByteArray);
    roundTrip<EntityPageList>(input, &NetworkMessageUtil::fromByteArray);
    roundTrip<QList<UserToRoomRelation>>(input, &NetworkMessageUtil::fromByteArray);
    roundTrip<UsersToRoomsChart>(input, &NetworkMessageUtil::fromByteArray);
    QMap<qint64, PresenceStatus> statuses;
    // This reader must accept any input, so there is no refusal branch as in roundTrip.
    check(NetworkMessageUtil::presenceStatusesFromByteArray(input, &statuses));
    // Each entry must account for at least nine input bytes: 17 bytes allow one entry, 18 allow
    // two, and fewer than nine none.
    check(statuses.size() <= input.size() / 9);
    const QByteArray statusBytes = NetworkMessageUtil::presenceStatusesToByteArray(statuses);
    // The second read reuses the filled map, so statusBytes has to be taken before it.
    check(NetworkMessageUtil::presenceStatusesFromByteArray(statusBytes, &statuses));
    check(NetworkMessageUtil::presenceStatusesToByteArray(statuses) == statusBytes);

    // These last types have serializers of their own, hence the form that is handed a writer.
    roundTrip<QList<UserToImport>>(input, &UserToImportSerializer::fromByteArray,
                                   [](const QList<UserToImport> &v) { return UserToImportSerializer::toByteArray(v); });
    roundTrip<SvcVideoFrame>(input, &SvcVideoFrameSerializer::fromByteArray,
                             [](const SvcVideoFrame &v) { return SvcVideoFrameSerializer::toByteArray(v); });
    roundTrip<CorvanVideoFrame>(input, &VideoFrameSerializer::fromByteArray,
                                [](const CorvanVideoFrame &v) { return VideoFrameSerializer::toByteArray(v); });
    return 0;
}
