#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

// A sequential device that hands out what a test feeds it, the way a socket
// hands out what has arrived.
class FeedDevice : public QIODevice
{
public:
    FeedDevice() { open(QIODevice::ReadOnly); }

    void feed(const QByteArray &bytes)
    {
        m_pending += bytes;
        emit readyRead();
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + m_pending.size(); }
    bool canReadLine() const override { return QIODevice::canReadLine() || m_pending.contains('\n'); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, m_pending.size());
        if (count > 0)
            std::memcpy(data, m_pending.constData(), size_t(count));
        m_pending.remove(0, count);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
};
