#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes; failures are logged here.
class FileUtil
{
public:
    // *out is assigned only on success.
    static bool readAll(const QString &filePath, QByteArray *out);
    // Replaces the file atomically: on failure the previous content stays.
    static bool writeAll(const QString &filePath, const QByteArray &data);
};
