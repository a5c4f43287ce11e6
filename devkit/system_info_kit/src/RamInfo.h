#pragma once

#include <QtGlobal>

// Physical memory of the machine and the working set (resident size) of
// this process; null when reading the figures failed.
class RamInfo
{
public:
    RamInfo() = default;
    RamInfo(qint64 totalBytes, qint64 availableBytes, qint64 processWorkingSetBytes);

    // Reads the figures now; callable from any thread.
    static RamInfo fetch();

    bool isNull() const { return m_isNull; }
    qint64 totalBytes() const { return m_totalBytes; }
    qint64 availableBytes() const { return m_availableBytes; }
    qint64 processWorkingSetBytes() const { return m_processWorkingSetBytes; }

private:
    bool m_isNull = true;
    qint64 m_totalBytes = 0;
    qint64 m_availableBytes = 0;
    qint64 m_processWorkingSetBytes = 0;
};
