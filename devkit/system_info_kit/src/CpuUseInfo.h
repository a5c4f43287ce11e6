#pragma once

#include <QMetaType>

// Processor use over the interval since the previous successful measurement,
// in percent: the busy share of the whole machine, this process's share of
// the machine's processor time, and the main thread's share of the process's.
class CpuUseInfo
{
public:
    CpuUseInfo() = default;
    CpuUseInfo(double systemUsePercent, double processUsePercent, double mainThreadUsePercent);

    bool isNull() const { return m_isNull; }
    double systemUsePercent() const { return m_systemUsePercent; }
    double processUsePercent() const { return m_processUsePercent; }
    double mainThreadUsePercent() const { return m_mainThreadUsePercent; }

private:
    bool m_isNull = true;
    double m_systemUsePercent = 0;
    double m_processUsePercent = 0;
    double m_mainThreadUsePercent = 0;
};

Q_DECLARE_METATYPE(CpuUseInfo)
