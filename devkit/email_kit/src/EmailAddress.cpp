#include "EmailAddress.h"

EmailAddress::EmailAddress(const QString &address, const QString &name)
    : m_isNull(false)
    , m_address(address)
    , m_name(name)
{
}

namespace {

bool isEmailControlCharacter(char16_t u)
{
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
}

} // namespace

bool EmailAddress::isSendable() const
{
    for (const QChar c : m_address) {
        const char16_t u = c.unicode();
        // The commands go out in Latin-1, where any other character becomes
        // "?" and the mail another mailbox's.
        if (isEmailControlCharacter(u) || u == u'<' || u == u'>' || u > 0xff)
            return false;
    }
    for (const QChar c : m_name) {
        if (isEmailControlCharacter(c.unicode()))
            return false;
    }
    return true;
}
