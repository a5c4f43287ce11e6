#include "EmailAddress.h"

EmailAddress::EmailAddress(const QString &address, const QString &name)
    : m_isNull(false)
    , m_address(address)
    , m_name(name)
{
}

bool EmailAddress::isSendable() const
{
    for (const QChar c : m_address) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == u'<' || u == u'>')
            return false;
    }
    return true;
}
