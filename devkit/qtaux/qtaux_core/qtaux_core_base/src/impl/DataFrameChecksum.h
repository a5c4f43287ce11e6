#pragma once

#include <QtGlobal>

namespace data_frame_impl {

// The frame checksum: h = h * 31 + b over the bytes taken as signed 8-bit
// values, with 32-bit wrap-around. Every variant gives the same value; the
// unrolled ones use the weights 31^k of the bytes behind each byte.
class DataFrameChecksum
{
public:
    // The fastest variant this processor runs.
    static qint32 compute(const char *data, qsizetype size);

    static qint32 computePortable(const char *data, qsizetype size);
    static bool hasVectorized();
    // Only when hasVectorized() is true.
    static qint32 computeVectorized(const char *data, qsizetype size);
};

} // namespace data_frame_impl
