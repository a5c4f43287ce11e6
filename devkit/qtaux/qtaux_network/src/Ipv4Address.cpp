/*
 * Converts IPv4 addresses between dotted text and a 32-bit number with the first part in the
 * highest byte.
 */
#include "Ipv4Address.h"

#include "ByteArrayUtil.h"

#include <QStringList>

QString ipv4AddressToString(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xff)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

std::pair<bool, quint32> ipv4AddressFromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {false, 0};
    quint32 address = 0;
    for (const QString &part : parts) {
        quint8 byte = 0;
        if (!ByteArrayUtil::parseUInt8(part, &byte, 10))
            return {false, 0};
        address = (address << 8) | byte;
    }
    return {true, address};
}
