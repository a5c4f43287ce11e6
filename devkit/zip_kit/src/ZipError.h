#pragma once

#include <QString>

#include <stdexcept>

// Thrown by ZipArchiveReader when the bytes of an archive are damaged or
// not a ZIP archive it can read.
class ZipError : public std::runtime_error
{
public:
    explicit ZipError(const QString &description);

    QString description() const { return QString::fromUtf8(what()); }
};
