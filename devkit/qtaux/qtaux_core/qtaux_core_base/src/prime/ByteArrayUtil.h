#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ByteArrayUtil
{
public:
    // Two hexadecimal digits (either case) per byte and nothing else. On
    // failure logs the input and leaves *out untouched.
    static bool fromHex(const QByteArray &hexEncoded, QByteArray *out);

    // Qt's number syntax for the base; *out is written only on success.
    static bool parseUInt8(const QString &text, quint8 *out, int base = 10);
    static bool parseUInt16(const QString &text, quint16 *out, int base = 10);
    static bool parseInt64(const QString &text, qint64 *out, int base = 10);

    // Whether both hold the same bytes, in a time that depends on their
    // lengths alone: a peer that guesses a code or a password hash must not
    // learn from the answer's time how many of its first bytes were right.
    static bool equalsInConstantTime(QByteArrayView first, QByteArrayView second);

    // From the operating system's secure generator: these bytes become
    // session ids, tokens and other secrets. Empty for length <= 0.
    static QByteArray generateRandomBytes(int length);
    // True with the given probability, clamped to [0, 1] (NaN counts as 0).
    static bool generateRandomBool(double probability);
};
