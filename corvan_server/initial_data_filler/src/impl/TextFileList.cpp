/*
 * Collects the paths once, at construction, and then cycles through them.
 */
#include "TextFileList.h"

#include "FileTreeWalker.h"

namespace initial_data_filler_impl {

TextFileList::TextFileList(const QStringList &dirs)
{
    FileTreeWalker walker(dirs);
    for (QFileInfo info = walker.next(); !info.filePath().isEmpty(); info = walker.next()) {
        if (info.isFile() && info.absoluteFilePath().toLower().endsWith(QLatin1String(".txt")))
            m_paths.append(info.absoluteFilePath());
    }
}

QString TextFileList::next()
{
    if (m_paths.isEmpty())
        return QString();
    // The cursor starts at -1 and moves before it is used: three files give 0, 1, 2 and then 0
    // again.
    ++m_cursor;
    if (m_cursor < 0 || m_cursor >= m_paths.size())
        m_cursor = 0;
    return m_paths.at(m_cursor);
}

} // namespace initial_data_filler_impl
