// links: client_server_protocol
// Feeds arbitrary bytes to the readers of the entity blobs that messages
// carry: whatever a reader accepts must write back to bytes that read again
// and write the same; whatever it refuses must leave its target alone. The
// budgeted text-message writer must write a prefix that fits.
#include "AttachmentSerializer.h"
#include "RoomSerializer.h"
#include "TextMessageSerializer.h"
#include "UserPictureSerializer.h"
#include "UserSerializer.h"
#include "FuzzSupport.h"

namespace {

using namespace client_server_protocol;
using namespace client_server_protocol_impl;

// Compares written bytes, not values, so a difference the writer doesn't encode goes unnoticed.
// Value must be named by the caller: the readers are overloaded, and it is the target's type that
// selects one.
template<typename Value, typename Write>
void roundTrip(const QByteArray &input, bool (*read)(const QByteArray &, Value *), Write write)
{
    Value value;
    // Taken before the read, so a reader that fills in some fields and then refuses the input is
    // caught by the comparison.
    const QByteArray before = write(value);
    if (!read(input, &value)) {
        check(write(value) == before);
        return;
    }
    // These bytes may differ from the input, since a reader may accept more than one form of a
    // value. Only from here on must the form stay fixed.
    const QByteArray once = write(value);
    Value again;
    check(read(once, &again));
    check(write(again) == once);
}

QByteArray writeTextMessages(const TextMessageSet &set)
{
    // The budget is the largest int, so in practice nothing is cut, and the null pointer means the
    // count of written messages isn't wanted.
    return TextMessageSerializer::toByteArray(set, 2147483647, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    roundTrip<TextMessage>(input, &TextMessageSerializer::fromByteArray,
                           [](const TextMessage &v) { return TextMessageSerializer::toByteArray(v); });
    roundTrip<TextMessageSet>(input, &TextMessageSerializer::fromByteArray, &writeTextMessages);
    roundTrip<Attachment>(input, &AttachmentSerializer::fromByteArray,
                          [](const Attachment &v) { return AttachmentSerializer::toByteArray(v); });
    roundTrip<AttachmentSet>(input, &AttachmentSerializer::fromByteArray,
                             [](const AttachmentSet &v) { return AttachmentSerializer::toByteArray(v); });
    roundTrip<User>(input, &UserSerializer::fromByteArray, [](const User &v) { return UserSerializer::toByteArray(v); });
    roundTrip<QList<User>>(input, &UserSerializer::fromByteArray,
                           [](const QList<User> &v) { return UserSerializer::toByteArray(v); });
    roundTrip<Room>(input, &RoomSerializer::fromByteArray, [](const Room &v) { return RoomSerializer::toByteArray(v); });
    roundTrip<RoomSet>(input, &RoomSerializer::fromByteArray,
                       [](const RoomSet &v) { return RoomSerializer::toByteArray(v); });
    roundTrip<UserPicture>(input, &UserPictureSerializer::fromByteArray,
                           [](const UserPicture &v) { return UserPictureSerializer::toByteArray(v); });

    TextMessageSet set;
    if (TextMessageSerializer::fromByteArray(input, &set)) {
        const QByteArray whole = writeTextMessages(set);
        // The budget runs from 0 to 4080 in steps of 16; a first byte of 10 allows 160 bytes. That
        // byte stays part of the blob as well.
        const int maxBytes = size > 0 ? int(data[0]) * 16 : 0;
        // Starts at -1 so that a writer which never sets the count fails the range check below.
        int count = -1;
        const QByteArray cut = TextMessageSerializer::toByteArray(set, maxBytes, &count);
        check(cut.size() <= maxBytes && whole.startsWith(cut));
        check(count >= 0 && count <= set.size());
        // Holds in both directions: leaving out a message must shorten the output, and writing all
        // of them must give the full length. With the prefix check above, equal length also means
        // equal bytes.
        check((count == set.size()) == (cut.size() == whole.size()));
        TextMessageSet written;
        // The cut must fall between messages, and the set's own header must agree with it: the
        // shortened blob reads as a complete set of exactly count messages.
        check(TextMessageSerializer::fromByteArray(cut, &written) && written.size() == count);
    }
    return 0;
}
