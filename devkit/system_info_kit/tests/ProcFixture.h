#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

// A proc tree of our own, for measurements whose counters a test chooses.
// Counters are given in clock ticks; the readers report 100 ns units.
class ProcFixture
{
public:
    static constexpr qint64 ThreadId = 77;

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }

    static qint64 unitsPerTick() { return 10'000'000 / sysconf(_SC_CLK_TCK); }

    bool write(const QString &relativePath, const QByteArray &content) const
    {
        const QString path = m_root.filePath(relativePath);
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(content) == content.size();
    }

    bool remove(const QString &relativePath) const { return QFile::remove(m_root.filePath(relativePath)); }

    // Machine: idle and busy ticks (busy counted as system time);
    // process and main thread: user and system ticks.
    bool setCounters(qint64 idle, qint64 busy, qint64 processUser, qint64 processSystem, qint64 threadUser,
                     qint64 threadSystem) const
    {
        return write(QStringLiteral("stat"), QByteArray("cpu  0 0 ") + QByteArray::number(busy) + ' '
                         + QByteArray::number(idle) + " 0 0 0 0 0 0\n")
            && write(QStringLiteral("self/stat"), taskLine(processUser, processSystem))
            && write(QStringLiteral("self/task/%1/stat").arg(ThreadId), taskLine(threadUser, threadSystem));
    }

private:
    static QByteArray taskLine(qint64 user, qint64 system)
    {
        return QByteArray("77 (t) S 1 77 77 0 -1 0 0 0 0 0 ") + QByteArray::number(user) + ' '
            + QByteArray::number(system) + " 0 0 20 0 1 0 1 1 1\n";
    }

    QTemporaryDir m_root;
};
