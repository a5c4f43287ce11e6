#pragma once

#include "DataFrame.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// The compressed argument bytes of a message, in qCompress's form: the
// length of the plain bytes as 32-bit big-endian, then a zlib stream.
class CompressedArgs
{
public:
    // Compression is the sender's option, so every message fits one frame
    // without it: its arguments behind the 16-bit type. No peer may make
    // us inflate more for one message.
    static constexpr qint64 MaxUncompressedSize = DataFrame::DefaultMaxDataLength - 2;

    // The same bytes as qCompress at its default level.
    static QByteArray compress(const QByteArray &args);
    // False, with *args untouched, unless the bytes are one complete zlib
    // stream whose output has exactly the announced length, at most
    // MaxUncompressedSize, with nothing after it. Memory grows with the
    // output actually produced, not with the announced length.
    static bool uncompress(const QByteArray &compressed, QByteArray *args);
};

} // namespace client_server_protocol_impl
