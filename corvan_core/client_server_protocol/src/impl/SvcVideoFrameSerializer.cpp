/*
 * Packs a layered video frame into one record and unpacks it. The layer count goes before the
 * layers, so the reader knows where they stop and the closing size begins; a frame of two layers
 * makes 3 + 2 * 3 + 1 = 10 items. Empty bytes and a null frame stand for each other.
 */
#include "SvcVideoFrameSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

namespace client_server_protocol_impl {

QByteArray SvcVideoFrameSerializer::toByteArray(const SvcVideoFrame &frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt32(frame.sequenceNumber());
    args.appendBool(frame.isKeyFrame());
    args.appendInt32(qint32(frame.layers().size()));
    for (const SvcVideoFrameLayer &layer : frame.layers()) {
        args.appendSize(layer.size());
        args.appendInt32(layer.layerValue());
        args.appendByteArray(layer.encodedData());
    }
    args.appendSize(frame.originalSize());
    return args.bytes();
}

bool SvcVideoFrameSerializer::fromByteArray(const QByteArray &bytes, SvcVideoFrame *frame)
{
    if (bytes.isEmpty()) {
        *frame = SvcVideoFrame();
        return true;
    }
    ArgReader reader(bytes);
    const qint32 sequenceNumber = reader.readInt32();
    const bool isKeyFrame = reader.readBool();
    const qint32 layerCount = reader.readInt32();
    // The count is the peer's word: layers are appended only as they are
    // read, and the first missing item ends the loop.
    QList<SvcVideoFrameLayer> layers;
    for (qint32 i = 0; i < layerCount && !reader.hasError(); ++i) {
        const QSize size = reader.readSize();
        const qint32 layerValue = reader.readInt32();
        const QByteArray encodedData = reader.readByteArray();
        // The loop condition is tested only between layers, so a layer cut midway is kept out
        // here. With a count of 3 but two layers sent, the third pass takes the picture's size as
        // a layer size, then fails on the layer value.
        if (!reader.hasError())
            layers.append(SvcVideoFrameLayer(size, layerValue, encodedData));
    }
    const QSize originalSize = reader.readSize();
    if (reader.hasError())
        return false;
    *frame = SvcVideoFrame(sequenceNumber, isKeyFrame, layers, originalSize);
    return true;
}

} // namespace client_server_protocol_impl
