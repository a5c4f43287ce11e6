#pragma once

#include <QFile>

#include <atomic>
#include <memory>

namespace http_request_processor_impl {

// An attachment's file as the body of its download. Once the download is
// withdrawn, reads fail: the answer ends there and its connection closes.
// Read in the connection's thread, withdrawn from the main thread.
class WithdrawableFile : public QFile
{
public:
    WithdrawableFile(const QString &name, std::shared_ptr<const std::atomic_bool> isWithdrawn);

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    const std::shared_ptr<const std::atomic_bool> m_isWithdrawn;
};

} // namespace http_request_processor_impl
