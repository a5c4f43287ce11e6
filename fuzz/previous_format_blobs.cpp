// links: corvan_server_app
// Feeds arbitrary bytes to the three decoders of the previous database
// format's blobs (a user's profile fields, a message's metadata and the
// properties nested in it), which read a file from another installation;
// each returns, and what it gives writes to bytes that read back as the
// same value.
#include "V8ToV9DatabaseConvertor.h"
#include "FuzzSupport.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const UserProperties user = V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(input);
    const UserProperties stored = UserProperties::fromByteArray(user.toByteArray());
    // The stored form holds a 32-bit day number and writes a date beyond it
    // as no date.
    const qint64 day = user.dateOfBirth().toJulianDay();
    if (!user.dateOfBirth().isValid()
        || (day >= std::numeric_limits<qint32>::min() && day <= std::numeric_limits<qint32>::max()))
        check(stored == user);
    else
        check(!stored.dateOfBirth().isValid() && stored.toByteArray() == user.toByteArray());

    TextMessageType type = TextMessageType::Regular;
    TextMessageProperties properties;
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(input, &type, &properties);
    check(type == TextMessageType::fromInt(type.toInt()));
    check(TextMessageProperties::fromByteArray(properties.toByteArray()) == properties);

    TextMessageProperties nested;
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(input, &nested);
    check(TextMessageProperties::fromByteArray(nested.toByteArray()) == nested);
    return 0;
}
