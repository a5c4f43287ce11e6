/*
 * Maps a service code to the enum, checking it as 64 bits before narrowing.
 */
#include "PushTokenServerError.h"

#include <QDebug>

PushTokenServerError PushTokenServerError::fromInt(qint64 value)
{
    if ((value >= None && value <= Code5) || value == Unknown)
        return Value(value);
    qCritical() << "Unhandled case:" << value;
    return Unknown;
}
