#include "UnbufferedTemporaryFile.h"

namespace http_server_core_impl {

bool UnbufferedTemporaryFile::open(OpenMode)
{
    return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

} // namespace http_server_core_impl
