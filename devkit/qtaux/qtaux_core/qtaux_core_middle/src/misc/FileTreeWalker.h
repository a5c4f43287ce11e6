#pragma once

#include <QFileInfo>
#include <QList>
#include <QStringList>

// Walks folders depth-first, each folder before its contents, without
// hidden entries; the listing order of a folder is the file system's.
class FileTreeWalker
{
public:
    explicit FileTreeWalker(const QStringList &paths);

    // The next entry, or an empty file info after the last one.
    QFileInfo next();

private:
    // Entries still to visit, the next one last.
    QList<QFileInfo> m_pending;
};
