#pragma once

#include "TextFileList.h"

#include <QFile>
#include <QTextStream>

#include <memory>

namespace initial_data_filler_impl {

// Message texts for the test data: the non-empty lines of the text files,
// trimmed, one file after the other and round again.
class TextSource
{
public:
    explicit TextSource(const QStringList &textsDirs);

    // The empty text when no file can be read or ten lines in a row were blank.
    QString nextText();
    void switchToNextTextFile();

private:
    TextFileList m_fileList;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
};

} // namespace initial_data_filler_impl
