/*
 * Builds a measured value; this constructor clears the null mark, even for shares of 0.
 */
#include "CpuUseInfo.h"

CpuUseInfo::CpuUseInfo(double systemUsePercent, double processUsePercent, double mainThreadUsePercent)
    : m_isNull(false)
    , m_systemUsePercent(systemUsePercent)
    , m_processUsePercent(processUsePercent)
    , m_mainThreadUsePercent(mainThreadUsePercent)
{
}
