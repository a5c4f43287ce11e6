#pragma once

#include <QMetaType>
#include <QString>

// The volume holding a path (total and free bytes, free counting all free
// space) and the bytes used under the path: a file's size, or the sum of the
// sizes of the files below a directory. Null when the path is neither.
class DiskUseInfo
{
public:
    DiskUseInfo() = default;
    DiskUseInfo(const QString &path, qint64 volumeTotalBytes, qint64 volumeFreeBytes, qint64 usedBytes);

    bool isNull() const { return m_isNull; }
    const QString &path() const { return m_path; }
    qint64 volumeTotalBytes() const { return m_volumeTotalBytes; }
    qint64 volumeFreeBytes() const { return m_volumeFreeBytes; }
    qint64 usedBytes() const { return m_usedBytes; }

private:
    bool m_isNull = true;
    QString m_path;
    qint64 m_volumeTotalBytes = 0;
    qint64 m_volumeFreeBytes = 0;
    qint64 m_usedBytes = 0;
};

Q_DECLARE_METATYPE(DiskUseInfo)
