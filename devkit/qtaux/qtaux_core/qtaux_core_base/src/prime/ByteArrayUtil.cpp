/*
 * Converts text to bytes and numbers, compares byte strings and draws random values. The parsers
 * write their output only after the whole input has passed, so callers keep their old value on
 * failure. Random bytes come from the system generator, while the random bool uses Qt's global
 * one.
 */
#include "ByteArrayUtil.h"

#include <QDebug>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template<typename T>
bool parseUnsigned(const QString &text, T *out, int base)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, base);
    // Parsed at full width first, so that "300" for a quint8 is refused here instead of being cut
    // to 44 by the cast.
    if (!ok || value > std::numeric_limits<T>::max())
        return false;
    *out = T(value);
    return true;
}

} // namespace

bool ByteArrayUtil::fromHex(const QByteArray &hexEncoded, QByteArray *out)
{
    // Qt's own number conversion would also take blanks and signs inside a
    // pair, so the digits are checked here.
    if (hexEncoded.size() % 2 != 0) {
        qCritical() << "Wrong hexEncoded arg:" << QString::fromLatin1(hexEncoded);
        return false;
    }
    QByteArray bytes(hexEncoded.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(hexEncoded.at(2 * i));
        const int low = hexDigitValue(hexEncoded.at(2 * i + 1));
        if (high < 0 || low < 0) {
            qCritical() << "Wrong hexEncoded arg:" << QString::fromLatin1(hexEncoded);
            return false;
        }
        // "2f" gives 2 << 4 | 15 = 47.
        bytes[i] = char(high << 4 | low);
    }
    *out = bytes;
    return true;
}

bool ByteArrayUtil::parseUInt8(const QString &text, quint8 *out, int base)
{
    return parseUnsigned(text, out, base);
}

bool ByteArrayUtil::parseUInt16(const QString &text, quint16 *out, int base)
{
    return parseUnsigned(text, out, base);
}

bool ByteArrayUtil::parseInt64(const QString &text, qint64 *out, int base)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, base);
    if (!ok)
        return false;
    *out = value;
    return true;
}

bool ByteArrayUtil::equalsInConstantTime(QByteArrayView first, QByteArrayView second)
{
    if (first.size() != second.size())
        return false;
    // Gathers the differing bits of all positions; leaving the loop at the first mismatch would
    // make the time depend on the content.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < first.size(); ++i)
        difference |= static_cast<unsigned char>(first[i] ^ second[i]);
    return difference == 0;
}

QByteArray ByteArrayUtil::generateRandomBytes(int length)
{
    if (length <= 0)
        return {};
    QByteArray bytes(length, Qt::Uninitialized);
    // Rounded up to whole 32-bit words: a length of 5 draws 2 words, and 5 of their 8 bytes are
    // copied.
    const qsizetype words = (length + 3) / 4;
    std::vector<quint32> buffer(words);
    QRandomGenerator::system()->fillRange(buffer.data(), words);
    std::memcpy(bytes.data(), buffer.data(), size_t(length));
    return bytes;
}

bool ByteArrayUtil::generateRandomBool(double probability)
{
    // The upper 53 bits, as many as a double holds exactly, scaled to [0, 1); 1 itself never comes
    // out.
    const double u = double(QRandomGenerator::global()->generate64() >> 11) * 0x1p-53;
    double p = probability;
    if (std::isnan(p) || p < 0)
        p = 0;
    else if (p > 1)
        p = 1;
    // Strictly greater, so p = 0 is never true even when u is 0, and p = 1 is always true because
    // u stays below 1.
    return p > u;
}
