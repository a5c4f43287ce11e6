#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace system_info_kit_impl {

// The bytes of the plain files below a directory, walked again only when
// the answer may have changed: when the modification stamp of a directory
// of the tree changed (an entry was added, removed or renamed), when the
// last walk saw a directory modified so recently that a change in the same
// clock tick could hide behind an equal stamp, or when RescanInterval has
// passed (files that grow in place change no directory stamp). Between
// walks one stat per directory of the tree is all it costs.
class DirectoryUsageCache
{
public:
    using Clock = std::function<qint64()>;
    using Interrupted = std::function<bool()>;

    static constexpr qint64 RescanInterval = 30000;
    // Longer than the stamp granularity of common file systems.
    static constexpr qint64 SettleTime = 2000;

    DirectoryUsageCache();

    // False when the walk stopped because an interruption was requested.
    bool usedBytes(const QString &directory, const Interrupted &interrupted, qint64 *bytes);
    void clear();

    // Wall-clock milliseconds; tests set their own.
    void setClock(const Clock &clock);
    int walkCount() const { return m_walkCount; }

private:
    bool isCurrent(const QString &directory, qint64 now) const;
    bool walk(const QString &directory, const Interrupted &interrupted, qint64 now);

    Clock m_clock;
    QString m_directory;
    QHash<QString, qint64> m_stamps;
    qint64 m_usedBytes = 0;
    qint64 m_walkTime = 0;
    bool m_valid = false;
    bool m_unsettled = false;
    int m_walkCount = 0;
};

} // namespace system_info_kit_impl
