/*
 * Serves web client files out of a ZIP archive held in memory. fileData() answers from the cache
 * or calls loadFileData(), which opens the archive on first use, finds the entry and reads it
 * whole; the archive then stays open for later calls. A missing, oversized or incomplete entry
 * gives empty bytes, and so does a ZipError, which is logged.
 */
#include "WebClientSources.h"

#include "ZipError.h"

#include <QDebug>
#include <QResource>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerWebClientArchive()
{
    Q_INIT_RESOURCE(http_request_processor_resources);
}

namespace http_request_processor_impl {

WebClientSources::WebClientSources(QObject *parent, const QByteArray &archive)
    : QObject(parent)
    , m_archiveBytes(archive)
{
}

WebClientSources::~WebClientSources() = default;

QByteArray WebClientSources::fileData(const QString &path)
{
    if (const auto cached = m_cache.constFind(path); cached != m_cache.constEnd())
        return cached.value();
    const QByteArray data = loadFileData(path);
    // A failed read is tried again on the next request.
    if (!data.isEmpty())
        m_cache.insert(path, data);
    return data;
}

QByteArray WebClientSources::loadFileData(const QString &path)
{
    try {
        if (!openArchive())
            return QByteArray();
        // The path brings its own leading slash: "/index.html" looks up
        // "corvan_web_client/index.html".
        const quint32 index = m_archive.findEntry(QStringLiteral("corvan_web_client") + path);
        if (index == ZipArchiveReader::NoEntry)
            return QByteArray();
        const qint64 size = m_archive.uncompressedSize(index);
        if (size > MaxFileSize) {
            qCritical() << "Web client file" << path << "declares" << size << "bytes, more than" << MaxFileSize;
            return QByteArray();
        }
        if (!m_archive.openEntry(index))
            return QByteArray();
        QByteArray data(size, Qt::Uninitialized);
        qint64 done = 0;
        // One read may return fewer bytes than asked for, so reading goes on until the declared
        // size is reached or a read returns zero or less.
        for (qint64 read; done < size && (read = m_archive.readEntry(data.data() + done, size - done)) > 0;)
            done += read;
        m_archive.closeEntry();
        // The buffer starts uninitialized, so one that was not filled to the end must not be
        // returned.
        return done == size ? data : QByteArray();
    } catch (const ZipError &e) {
        qCritical().noquote() << e.description();
        m_archive.closeEntry();
        return QByteArray();
    }
}

bool WebClientSources::openArchive()
{
    // The static initializer registers the resource once per process, however many objects there
    // are.
    static const bool registered = [] {
        registerWebClientArchive();
        return true;
    }();
    (void)registered;
    if (m_archive.isOpen())
        return true;
    const QByteArray bytes =
        m_archiveBytes.isNull() ? QResource(QLatin1String(ArchiveResource)).uncompressedData() : m_archiveBytes;
    // Kept as a member because the archive goes on reading from it after this method returns.
    m_memoryZipFile = std::make_unique<MemoryZipFile>(bytes);
    return m_archive.open(m_memoryZipFile.get());
}

} // namespace http_request_processor_impl
