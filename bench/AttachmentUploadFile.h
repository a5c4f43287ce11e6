#pragma once

// The 256 MiB file that the upload benchmarks send in 1 MiB chunks, and
// the file write they are measured against: each chunk unbuffered and
// flushed, as the attachment file storage writes them.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QString>

namespace attachment_upload_file {

constexpr qint64 ChunkSize = 1048576;
constexpr qint64 ChunkCount = 256;
constexpr qint64 FileSize = ChunkSize * ChunkCount;

// Each chunk with bytes of its own.
inline const QList<QByteArray> &chunks()
{
    static const QList<QByteArray> made = [] {
        QList<QByteArray> list;
        for (qint64 i = 0; i < ChunkCount; ++i)
            list.append(QByteArray(ChunkSize, char('a' + i % 26)));
        return list;
    }();
    return made;
}

inline QByteArray sha1()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray &chunk : chunks())
        hash.addData(chunk);
    return hash.result();
}

// Into a new file at the path.
inline bool writeFlushed(const QString &path)
{
    QFile::remove(path);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    for (const QByteArray &chunk : chunks()) {
        if (out.write(chunk) != chunk.size() || !out.flush())
            return false;
    }
    out.close();
    return true;
}

} // namespace attachment_upload_file
