#pragma once

#include <QString>
#include <QtGlobal>

// The bytes of an archive as a file that a ZipArchiveReader reads at
// random positions. The reader only reads; the write side lets an
// implementation serve as a whole file.
class ZipStorageFile
{
public:
    // Origins of seek.
    enum : int { FromStart = 0, FromPosition = 1, FromEnd = 2 };

    virtual ~ZipStorageFile() = default;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual void flush() = 0;
    virtual qint64 position() const = 0;
    // The new position, or -1 when it would lie before the start or beyond
    // the end; then the position stays.
    virtual qint64 seek(qint64 offset, int origin) = 0;
    virtual qint64 length() const = 0;
    virtual void setLength(qint64 length) = 0;
    qint64 seekToStart() { return seek(0, FromStart); }
    qint64 seekToEnd() { return seek(0, FromEnd); }
    virtual QString filePath() const = 0;
    // The number of bytes copied, 0 at the end.
    virtual qint64 read(char *buffer, qint64 count) = 0;
    virtual void write(const char *buffer, qint64 count) = 0;
    virtual bool isClosed() const = 0;
    // Lets the bytes go.
    virtual void destroy() = 0;
};
