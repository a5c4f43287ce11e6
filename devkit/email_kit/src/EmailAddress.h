#pragma once

#include <QString>

// A mailbox and its display name.
class EmailAddress
{
public:
    EmailAddress() = default;
    EmailAddress(const QString &address, const QString &name);

    // True when the address can go into an SMTP command and a header as it
    // is: no control character, CR or LF, no angle bracket that would end
    // the <...> around it, and no character beyond Latin-1, which the
    // command cannot carry; and the name, though encoded on the wire,
    // holds no control character that a reader would decode into a header.
    bool isSendable() const;

    bool m_isNull = true;
    QString m_address;
    QString m_name;
};
