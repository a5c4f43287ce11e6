/*
 * Converts an encoded video frame to a record and back. The two methods are tied only by item
 * order: the three Int64 times are neighbours of one type, so a swap on one side would still read
 * without error and mix up the values. A null frame and empty bytes stand for each other.
 */
#include "VideoFrameSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

namespace client_server_protocol_impl {

QByteArray VideoFrameSerializer::toByteArray(const CorvanVideoFrame &frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt8(frame.videoCodingFormat().value());
    args.appendByteArray(frame.encodedData());
    args.appendInt32(frame.streamIndex());
    args.appendBool(frame.isKeyFrame());
    args.appendInt64(frame.duration());
    args.appendInt64(frame.presentationTimestamp());
    args.appendInt64(frame.decompressionTimestamp());
    // A QSize carries the time base's two integers as one item.
    args.appendSize(frame.timestampsTimeBase());
    args.appendByteArray(frame.auxiliaryData());
    return args.bytes();
}

bool VideoFrameSerializer::fromByteArray(const QByteArray &bytes, CorvanVideoFrame *frame)
{
    if (bytes.isEmpty()) {
        *frame = CorvanVideoFrame();
        return true;
    }
    ArgReader reader(bytes);
    const qint8 videoCodingFormat = reader.readInt8();
    const QByteArray encodedData = reader.readByteArray();
    const qint32 streamIndex = reader.readInt32();
    const bool isKeyFrame = reader.readBool();
    const qint64 duration = reader.readInt64();
    const qint64 presentationTimestamp = reader.readInt64();
    const qint64 decompressionTimestamp = reader.readInt64();
    const QSize timestampsTimeBase = reader.readSize();
    const QByteArray auxiliaryData = reader.readByteArray();
    // One check stands for all nine reads, and the frame is built only after it.
    if (reader.hasError())
        return false;
    *frame = CorvanVideoFrame(VideoCodingFormat::fromInt(videoCodingFormat), encodedData, streamIndex, isKeyFrame,
                              duration, presentationTimestamp, decompressionTimestamp, timestampsTimeBase,
                              auxiliaryData);
    return true;
}

} // namespace client_server_protocol_impl
