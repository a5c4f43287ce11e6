/*
 * Resolves the data directory and creates folders below it. The override is a static shared by
 * both accessors with no lock, hence the need to set it before other threads log.
 */
#include "ApplicationDataDirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace application_logger_impl {

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString ApplicationDataDirectory::path()
{
    const QString &path = overridePath();
    return path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : path;
}

void ApplicationDataDirectory::setPath(const QString &path)
{
    overridePath() = path;
}

QString ApplicationDataDirectory::subdirectory(const QString &name)
{
    const QString base = path();
    // Without a base the folder would land in the file system root.
    if (base.isEmpty())
        return QString();
    const QString folder = QDir::toNativeSeparators(base + QLatin1Char('/') + name);
    // mkpath also succeeds when the folder already exists, so repeated calls return the same path.
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace application_logger_impl
