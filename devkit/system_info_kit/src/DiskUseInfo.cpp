/*
 * Builds a measured value; the null mark is cleared even when all sizes are 0.
 */
#include "DiskUseInfo.h"

DiskUseInfo::DiskUseInfo(const QString &path, qint64 volumeTotalBytes, qint64 volumeFreeBytes, qint64 usedBytes)
    : m_isNull(false)
    , m_path(path)
    , m_volumeTotalBytes(volumeTotalBytes)
    , m_volumeFreeBytes(volumeFreeBytes)
    , m_usedBytes(usedBytes)
{
}
