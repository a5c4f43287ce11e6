/*
 * Checks the shared withdrawal flag before each read passed to QFile, and reports an error (-1)
 * once the flag is set.
 */
#include "WithdrawableFile.h"

namespace http_request_processor_impl {

WithdrawableFile::WithdrawableFile(const QString &name, std::shared_ptr<const std::atomic_bool> isWithdrawn)
    : QFile(name)
    , m_isWithdrawn(std::move(isWithdrawn))
{
}

qint64 WithdrawableFile::readData(char *data, qint64 maxSize)
{
    if (m_isWithdrawn->load())
        return -1;
    return QFile::readData(data, maxSize);
}

} // namespace http_request_processor_impl
