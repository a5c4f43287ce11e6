#include "FileTreeWalker.h"

#include <QDir>

FileTreeWalker::FileTreeWalker(const QStringList &paths)
{
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        m_pending.append(QFileInfo(*it));
}

QFileInfo FileTreeWalker::next()
{
    while (!m_pending.isEmpty()) {
        QFileInfo info = m_pending.takeLast();
        info.refresh();
        if (!info.exists())
            continue;
        // A link to a folder is not followed, so a loop of links cannot keep the walk going.
        if (info.isDir() && !info.isSymLink()) {
            const QFileInfoList children =
                QDir(info.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                m_pending.append(*it);
        }
        return info;
    }
    return QFileInfo();
}
