#pragma once

#include "SvcVideoFrame.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// A scalable video frame as one record blob: sequence number, key-frame
// flag, layer count, three items per layer, then the full picture's size.
// The reader logs nothing: the message that carries the frame reports it.
class SvcVideoFrameSerializer
{
public:
    static QByteArray toByteArray(const SvcVideoFrame &frame);
    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, SvcVideoFrame *frame);
};

} // namespace client_server_protocol_impl
