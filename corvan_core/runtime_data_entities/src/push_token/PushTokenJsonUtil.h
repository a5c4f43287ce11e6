#pragma once

#include "PushTokenServerReply.h"

#include <QByteArray>

// Reads the push-token service's JSON reply.
class PushTokenJsonUtil
{
public:
    // False, with the reply left at its defaults, only for text that is not
    // a JSON document; members missing or of another type read as absent.
    static bool fromJson(const QByteArray &json, PushTokenServerReply *reply);
};
