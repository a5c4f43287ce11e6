#pragma once

#include <QTemporaryFile>

namespace http_server_core_impl {

// A temporary file that always opens for reading and writing without Qt's
// own buffering; removed from disk when destroyed.
class UnbufferedTemporaryFile : public QTemporaryFile
{
    Q_OBJECT

public:
    UnbufferedTemporaryFile() = default;
    // In folder, named part-XXXXXX; the system's temporary folder when empty.
    explicit UnbufferedTemporaryFile(const QString &folder);

    using QTemporaryFile::open;

protected:
    bool open(OpenMode mode) override;
};

} // namespace http_server_core_impl
