// links: push_notification_sender engine_impl storage_impl storage_cache
// Feeds arbitrary text to the body of a text-message push: the first byte
// picks the markup, the rest is the message's UTF-8 text. Checks that the
// conversion never grows the text and that the body stays short.
#include "FuzzSupport.h"
#include "MentionResolver.h"
#include "PermissionsFixture.h"
#include "PushTextUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    // Users 1 and 2 exist, members of room 10; mentions of others read
    // "unknown".
    static PermissionsFixture *fixture = [] {
        auto *f = new PermissionsFixture();
        f->addUser(1);
        f->addUser(2);
        f->addRoom(10);
        f->addMember(1, 10);
        f->addMember(2, 10);
        return f;
    }();
    if (size == 0)
        return 0;
    const TextMarkupType markup = TextMarkupType::fromInt(1 + data[0] % 5);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));

    const QString plain = PushTextUtil::htmlToPlainText(text, true);
    check(plain.size() <= text.size());
    check(PushTextUtil::htmlToPlainText(text, false).size() <= text.size());
    (void)PushTextUtil::markdownToHtml(text);

    const QString body = PushTextUtil::textMessageBody(text, markup, MentionResolver(fixture->engine, 10));
    // A mention of at least seven characters grows by two at most ("@user#7"
    // becomes "@unknown7"): the cut bounds the body.
    check(body.size() <= 2 * PushTextUtil::MaxBodyLength);
    return 0;
}
