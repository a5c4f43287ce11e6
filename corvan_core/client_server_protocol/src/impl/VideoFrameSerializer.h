#pragma once

#include "CorvanVideoFrame.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// A single-stream video frame as one record blob of 9 items. The reader logs
// nothing: the message that carries the frame reports it.
class VideoFrameSerializer
{
public:
    static QByteArray toByteArray(const CorvanVideoFrame &frame);
    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, CorvanVideoFrame *frame);
};

} // namespace client_server_protocol_impl
