#pragma once

#include "MemoryZipFile.h"
#include "ZipArchiveReader.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace http_request_processor_impl {

// The web client's files from the ZIP archive compiled into the program,
// each decompressed once and then served from memory.
class WebClientSources : public QObject
{
    Q_OBJECT

public:
    static constexpr char ArchiveResource[] = ":/http_request_processor_impl/corvan_web_client.zip";
    // A declared size beyond this is refused before anything is allocated.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // A null archive reads the compiled-in one.
    explicit WebClientSources(QObject *parent, const QByteArray &archive = QByteArray());
    ~WebClientSources() override;

    // The bytes of the file at the path ("/index.html"), empty when there is
    // no such file or the archive is damaged.
    QByteArray fileData(const QString &path);
    QByteArray loadFileData(const QString &path);

private:
    // Throws ZipError when the archive is damaged.
    bool openArchive();

    const QByteArray m_archiveBytes;
    std::unique_ptr<MemoryZipFile> m_memoryZipFile;
    // Declared after the file it reads, so it goes first.
    ZipArchiveReader m_archive;
    QHash<QString, QByteArray> m_cache;
};

} // namespace http_request_processor_impl
