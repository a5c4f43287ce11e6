#pragma once

#include <QStringList>

namespace initial_data_filler_impl {

// The ".txt" files below the text folders, handed out again and again in
// the order the walk found them.
class TextFileList
{
public:
    explicit TextFileList(const QStringList &dirs);

    // The empty path when there is no file.
    QString next();

private:
    QStringList m_paths;
    int m_cursor = -1;
};

} // namespace initial_data_filler_impl
