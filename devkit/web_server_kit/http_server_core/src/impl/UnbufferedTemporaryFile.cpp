/*
 * Picks where a temporary file is made and opens it in one fixed mode, whatever mode is asked for.
 */
#include "UnbufferedTemporaryFile.h"

namespace http_server_core_impl {

UnbufferedTemporaryFile::UnbufferedTemporaryFile(const QString &folder)
{
    if (!folder.isEmpty())
        setFileTemplate(folder + QStringLiteral("/part-XXXXXX"));
}

bool UnbufferedTemporaryFile::open(OpenMode)
{
    return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

} // namespace http_server_core_impl
