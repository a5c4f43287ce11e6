#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

// Frame bytes assembled by hand, so that tests do not take the header from
// the code under test.
inline QByteArray frameHeader(qint32 dataLength, qint32 checksum)
{
    char numbers[8];
    qToLittleEndian<qint32>(dataLength, numbers);
    qToLittleEndian<qint32>(checksum, numbers + 4);
    return QByteArray("DIDERAZ:") + QByteArray(numbers, 8);
}

inline qint32 referenceChecksum(const QByteArray &bytes)
{
    quint32 h = 0;
    for (char c : bytes)
        h = h * 31 + quint32(qint32(qint8(c)));
    return qint32(h);
}

inline QByteArray frameBytes(const QByteArray &payload)
{
    return frameHeader(qint32(payload.size()), referenceChecksum(payload)) + payload;
}

// Collects the messages logged while it exists, in place of the test log.
class MessageCollector
{
public:
    MessageCollector()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageCollector::handle);
    }
    ~MessageCollector() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        s_messages.append((type == QtCriticalMsg ? QStringLiteral("critical: ") : QStringLiteral("other: "))
                          + message);
    }

    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};
