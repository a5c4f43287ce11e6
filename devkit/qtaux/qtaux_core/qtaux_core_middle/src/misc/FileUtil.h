#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes, failures logged here; flushes to disk.
class FileUtil
{
public:
    // *out is assigned only on success.
    static bool readAll(const QString &filePath, QByteArray *out);
    // Replaces the file atomically: on failure the previous content stays.
    static bool writeAll(const QString &filePath, const QByteArray &data);
    // A file's bytes and size, or a folder's entries (a rename or a new
    // name in it), on disk; false when that cannot be done, not logged.
    static bool flushToDisk(const QString &path, bool isFolder);
};
