// links: runtime_data_entities
// Feeds arbitrary bytes to the reader of the push-token service's reply and
// checks that a refused reply keeps its defaults and a read one holds only
// known error codes.
#include "FuzzSupport.h"
#include "PushTokenJsonUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    PushTokenServerReply reply;
    const bool ok = PushTokenJsonUtil::fromJson(input, &reply);
    if (!ok) {
        check(reply.tokens().isNull());
        check(reply.serverError() == PushTokenServerError::None);
    }
    const int code = reply.serverError().toInt();
    check((code >= 0 && code <= 5) || code == 100);
    check(code != 0 || reply.serverErrorDetails().isEmpty());
    for (const PushToken &token : {reply.tokens().apns(), reply.tokens().fcm()}) {
        check(!token.isNull() || token.accessToken().isEmpty());
        (void)token.secondsToExpiration(0);
        (void)token.toString();
    }
    return 0;
}
