#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSharedPointer>
#include <QString>

class HttpMultipartFormDataPart;

namespace http_request_processor_impl {

// One file part of a multipart upload: its name, the SHA-1 its sender
// declared (raw bytes, empty when none), the SHA-1 of the bytes that
// arrived and the part's temporary file, which lives as long as a copy of
// the pointer does.
class UploadedFile
{
public:
    UploadedFile() = default;
    UploadedFile(const QString &fileName, const QByteArray &fileChecksum, const QSharedPointer<QIODevice> &file,
                 const QByteArray &receivedSha1);

    // For a file part whose checksum header is absent or a SHA-1 in hex.
    static UploadedFile fromPart(const HttpMultipartFormDataPart &part);

    bool isNull() const { return m_isNull; }
    const QString &fileName() const { return m_fileName; }
    const QByteArray &fileChecksum() const { return m_fileChecksum; }
    QSharedPointer<QIODevice> file() const { return m_file; }
    const QByteArray &receivedSha1() const { return m_receivedSha1; }
    // The same file for its last use: storing it may take the file away
    // (rename it into place) instead of copying it.
    UploadedFile forLastUse() const;
    bool isLastUse() const { return m_isLastUse; }

private:
    bool m_isNull = true;
    QString m_fileName;
    QByteArray m_fileChecksum;
    QSharedPointer<QIODevice> m_file;
    QByteArray m_receivedSha1;
    bool m_isLastUse = false;
};

// Each file of the list for its last use.
QList<UploadedFile> forLastUse(const QList<UploadedFile> &files);

} // namespace http_request_processor_impl
