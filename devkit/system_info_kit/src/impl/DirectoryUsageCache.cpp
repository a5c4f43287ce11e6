#include "DirectoryUsageCache.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace system_info_kit_impl {

namespace {

// Modification time in nanoseconds since the epoch; -1 when the path is no
// longer a directory.
qint64 directoryStamp(const QString &path)
{
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return -1;
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

} // namespace

DirectoryUsageCache::DirectoryUsageCache()
    : m_clock(&QDateTime::currentMSecsSinceEpoch)
{
}

void DirectoryUsageCache::setClock(const Clock &clock)
{
    m_clock = clock ? clock : Clock(&QDateTime::currentMSecsSinceEpoch);
}

void DirectoryUsageCache::clear()
{
    m_valid = false;
    m_stamps.clear();
}

bool DirectoryUsageCache::usedBytes(const QString &directory, const Interrupted &interrupted, qint64 *bytes)
{
    const qint64 now = m_clock();
    if (!isCurrent(directory, now) && !walk(directory, interrupted, now))
        return false;
    *bytes = m_usedBytes;
    return true;
}

bool DirectoryUsageCache::isCurrent(const QString &directory, qint64 now) const
{
    if (!m_valid || m_unsettled || directory != m_directory)
        return false;
    if (now < m_walkTime || now - m_walkTime >= RescanInterval)
        return false;
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it) {
        if (directoryStamp(it.key()) != it.value())
            return false;
    }
    return true;
}

bool DirectoryUsageCache::walk(const QString &directory, const Interrupted &interrupted, qint64 now)
{
    clear();
    ++m_walkCount;
    QHash<QString, qint64> stamps;
    bool unsettled = false;
    // A directory's stamp is taken before its entries are listed, so a
    // change during the walk leaves a different stamp behind.
    const auto record = [&](const QString &path) {
        const qint64 stamp = directoryStamp(path);
        stamps.insert(path, stamp);
        // A stamp well ahead of the clock (the system time was set back
        // since) cannot equal that of a change made now, so it has settled:
        // taken as fresh, it would have the tree walked every time until
        // the clock caught up with it.
        const qint64 stampMillis = stamp / 1'000'000;
        if (stampMillis > now - SettleTime && stampMillis < now + SettleTime)
            unsettled = true;
    };

    record(directory);
    qint64 total = 0;
    QDirIterator it(directory, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (interrupted && interrupted())
            return false;
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isDir())
            record(entry.filePath());
        else if (entry.isFile())
            total += entry.size();
    }

    m_directory = directory;
    m_stamps = std::move(stamps);
    m_usedBytes = total;
    m_walkTime = now;
    m_unsettled = unsettled;
    m_valid = true;
    return true;
}

} // namespace system_info_kit_impl
