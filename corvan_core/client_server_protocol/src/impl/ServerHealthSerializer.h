#pragma once

#include "CorvanServerHealth.h"

#include <QByteArray>

namespace client_server_protocol {

// The server's health figures as one record blob of exactly 15 items. The
// record has no null form: a null value is written as its zero figures.
class ServerHealthSerializer
{
public:
    static QByteArray toByteArray(const CorvanServerHealth &health);
    // On failure the target is left as it was; empty bytes are refused.
    static bool fromByteArray(const QByteArray &bytes, CorvanServerHealth *health);
};

} // namespace client_server_protocol
