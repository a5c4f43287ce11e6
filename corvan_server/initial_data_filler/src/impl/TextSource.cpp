/*
 * Hands out text lines from a file and stream that are replaced as a pair, moving to the next
 * listed path once the stream is at its end.
 */
#include "TextSource.h"

#include <QDebug>

namespace initial_data_filler_impl {

TextSource::TextSource(const QStringList &textsDirs)
    : m_fileList(textsDirs)
{
    switchToNextTextFile();
}

void TextSource::switchToNextTextFile()
{
    // The stream points to the file, so it must go first. After a failed open both stay null, and
    // nextText() then returns the empty text.
    m_stream.reset();
    m_file.reset();
    const QString path = m_fileList.next();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file for reading:" << path;
        return;
    }
    m_file = std::move(file);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    m_stream->setEncoding(QStringConverter::Utf8);
}

QString TextSource::nextText()
{
    // Bounded, so a folder of empty files cannot hold the caller.
    constexpr int MaxAttempts = 10;
    for (int attempt = 0; attempt < MaxAttempts && m_stream; ++attempt) {
        if (m_stream->atEnd()) {
            switchToNextTextFile();
            continue;
        }
        const QString line = m_stream->readLine().trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

} // namespace initial_data_filler_impl
