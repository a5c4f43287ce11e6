#pragma once

#include <QByteArray>

// One scalable frame event sent to a receiver and not yet confirmed, or,
// once confirmed, one sample of the path to that receiver.
struct SvcPendingFrame
{
    QByteArray senderUserSessionId;
    qint64 svcVideoFrameEventId = 0;
    qint64 serverUtcTimestampInMillis = 0;
    // 0 until confirmed.
    qint64 clientUtcTimestampInMillis = 0;
    // The data sizes of the layers sent, summed.
    qint32 byteCount = 0;
};
