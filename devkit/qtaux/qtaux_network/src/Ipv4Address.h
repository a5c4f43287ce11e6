#pragma once

#include <QString>

#include <utility>

// Dotted text of an IPv4 address, most significant byte first: 192.168.0.1.
QString ipv4AddressToString(quint32 address);
// Exactly four decimal parts of 0 to 255 each; anything else gives {false, 0}.
std::pair<bool, quint32> ipv4AddressFromString(const QString &text);
