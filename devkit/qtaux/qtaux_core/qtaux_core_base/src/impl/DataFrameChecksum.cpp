#include "DataFrameChecksum.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DATA_FRAME_CHECKSUM_AVX2 1
#include <immintrin.h>
#endif

namespace data_frame_impl {

namespace {

// Unsigned arithmetic gives the wrap-around without overflow in signed types.
constexpr quint32 pow31(int exponent)
{
    quint32 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 31;
    return result;
}

inline quint32 byteValue(char c)
{
    return quint32(qint32(qint8(c)));
}

quint32 continuePortable(quint32 h, const char *p, qsizetype size)
{
    // Four bytes per step: the chain of dependent multiplications is four
    // times shorter than byte by byte.
    for (; size >= 4; p += 4, size -= 4) {
        h = h * pow31(4) + byteValue(p[0]) * pow31(3) + byteValue(p[1]) * pow31(2)
            + byteValue(p[2]) * 31 + byteValue(p[3]);
    }
    for (; size > 0; ++p, --size)
        h = h * 31 + byteValue(*p);
    return h;
}

#ifdef DATA_FRAME_CHECKSUM_AVX2

// Weight of each 4-byte group of a 256-byte block (eight vectors of eight
// groups) and of a 32-byte block: 31 to the number of bytes behind the group.
template<int Groups>
constexpr std::array<quint32, Groups> groupWeights()
{
    std::array<quint32, Groups> weights{};
    for (int i = 0; i < Groups; ++i)
        weights[i] = pow31(4 * (Groups - 1 - i));
    return weights;
}

constexpr std::array<quint32, 64> kBlockWeights = groupWeights<64>();
constexpr std::array<quint32, 8> kVectorWeights = groupWeights<8>();

// 32 bytes to eight 4-byte group values b0*31^3 + b1*31^2 + b2*31 + b3:
// first pairs (b0*31 + b1, fits 16 bits), then pairs of pairs.
__attribute__((target("avx2"))) inline __m256i groups(const char *p)
{
    const __m256i pairWeights = _mm256_set1_epi16(0x011F);           // bytes 31, 1
    const __m256i quadWeights = _mm256_set1_epi32((1 << 16) | 961);  // words 961, 1
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    return _mm256_madd_epi16(_mm256_maddubs_epi16(pairWeights, bytes), quadWeights);
}

__attribute__((target("avx2"))) inline quint32 weightedSum(__m256i lanes, const quint32 *weights)
{
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights));
    alignas(32) quint32 products[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(products), _mm256_mullo_epi32(lanes, w));
    quint32 sum = 0;
    for (quint32 value : products)
        sum += value;
    return sum;
}

__attribute__((target("avx2"))) quint32 computeAvx2(const char *p, qsizetype size)
{
    quint32 h = 0;
    if (size >= 256) {
        // Eight independent accumulators hide the latency of the multiply.
        const __m256i step = _mm256_set1_epi32(int(pow31(256)));
        __m256i acc[8];
        for (__m256i &a : acc)
            a = _mm256_setzero_si256();
        for (; size >= 256; p += 256, size -= 256) {
            for (int v = 0; v < 8; ++v)
                acc[v] = _mm256_add_epi32(_mm256_mullo_epi32(acc[v], step), groups(p + 32 * v));
        }
        for (int v = 0; v < 8; ++v)
            h += weightedSum(acc[v], kBlockWeights.data() + 8 * v);
    }
    if (size >= 32) {
        const __m256i step = _mm256_set1_epi32(int(pow31(32)));
        __m256i acc = _mm256_setzero_si256();
        for (; size >= 32; p += 32, size -= 32) {
            h *= pow31(32);
            acc = _mm256_add_epi32(_mm256_mullo_epi32(acc, step), groups(p));
        }
        h += weightedSum(acc, kVectorWeights.data());
    }
    return continuePortable(h, p, size);
}

#endif

} // namespace

qint32 DataFrameChecksum::compute(const char *data, qsizetype size)
{
    static const bool vectorized = hasVectorized();
    return vectorized ? computeVectorized(data, size) : computePortable(data, size);
}

qint32 DataFrameChecksum::computePortable(const char *data, qsizetype size)
{
    return qint32(continuePortable(0, data, size));
}

bool DataFrameChecksum::hasVectorized()
{
#ifdef DATA_FRAME_CHECKSUM_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

qint32 DataFrameChecksum::computeVectorized(const char *data, qsizetype size)
{
#ifdef DATA_FRAME_CHECKSUM_AVX2
    return qint32(computeAvx2(data, size));
#else
    return computePortable(data, size);
#endif
}

} // namespace data_frame_impl
