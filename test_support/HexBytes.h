#pragma once

#include <QByteArray>

// Bytes written as hex digits; blanks group them for reading.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
