#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// Whole-file reads and writes, failures logged here; flushes to disk.
class FileUtil
{
public:
    // *out is assigned only on success.
    static bool readAll(const QString &filePath, QByteArray *out);
    // Opens the file of file->fileName() for reading (mode adds flags such
    // as Unbuffered) only when it is a regular file: a named pipe or a
    // device put in its place would block the open, or every read, with
    // no end. *errorText is assigned only on failure.
    static bool openRegularFile(QFile *file, QIODevice::OpenMode mode, QString *errorText);
    // Replaces the file atomically: on failure the previous content stays.
    static bool writeAll(const QString &filePath, const QByteArray &data);
    // A file's bytes and size, or a folder's entries (a rename or a new
    // name in it), on disk; false when that cannot be done, not logged.
    static bool flushToDisk(const QString &path, bool isFolder);
};
