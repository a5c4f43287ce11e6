/*
 * Builds non-null values from given figures and passes fetch() on to the platform reader, keeping
 * no reading here.
 */
#include "RamInfo.h"

#include "RamInfoFetcher.h"

RamInfo::RamInfo(qint64 totalBytes, qint64 availableBytes, qint64 processWorkingSetBytes)
    : m_isNull(false)
    , m_totalBytes(totalBytes)
    , m_availableBytes(availableBytes)
    , m_processWorkingSetBytes(processWorkingSetBytes)
{
}

RamInfo RamInfo::fetch()
{
    return system_info_kit_impl::RamInfoFetcher::fetch();
}
