#pragma once

#include <QByteArray>
#include <QtEndian>

namespace zip_kit_impl {

// Fields of ZIP records; the caller has checked that pos + the field's
// size lies within bytes.
inline quint16 zipField16(const QByteArray &bytes, qint64 pos)
{
    return qFromLittleEndian<quint16>(bytes.constData() + pos);
}

inline quint32 zipField32(const QByteArray &bytes, qint64 pos)
{
    return qFromLittleEndian<quint32>(bytes.constData() + pos);
}

inline quint64 zipField64(const QByteArray &bytes, qint64 pos)
{
    return qFromLittleEndian<quint64>(bytes.constData() + pos);
}

} // namespace zip_kit_impl
