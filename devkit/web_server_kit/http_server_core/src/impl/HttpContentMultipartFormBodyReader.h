#pragma once

#include "HttpContentAbstractBodyReader.h"
#include "HttpMultipartFormData.h"
#include "MultipartBoundaryMarkers.h"
#include "PartFileWriter.h"

#include <QString>

namespace http_server_core_impl {

class HeldBodyBytes;
class HttpContentMultipartFormBodyPartReader;

// Reads a multipart/form-data body up to its final delimiter; the request's
// Content-Length is not consulted. The body is read before any
// authentication and every part holds a temporary file, so the parts and
// the bytes are capped: past either cap read answers PayloadTooLarge.
class HttpContentMultipartFormBodyReader : public HttpContentAbstractBodyReader
{
public:
    static constexpr int MaxParts = 100;
    // From the opening line to the final delimiter.
    static constexpr qint64 MaxBodyBytes = qint64(2) * 1024 * 1024 * 1024;

    // held, when given, counts what the parts' files take; fileFolder is
    // where they are made (the system's temporary folder when empty); wake
    // is called once their writes that were behind moved on. A body that
    // runs past a declared length (not negative) is bad input: nothing past
    // it is read.
    HttpContentMultipartFormBodyReader(const QByteArray &boundary, int maxParts = MaxParts,
                                       qint64 maxBodyBytes = MaxBodyBytes, HeldBodyBytes *held = nullptr,
                                       const QString &fileFolder = QString(), PartFileWriter::Wake wake = {},
                                       qint64 declaredLength = -1);
    ~HttpContentMultipartFormBodyReader() override;
    HttpContentMultipartFormBodyReader(const HttpContentMultipartFormBodyReader &) = delete;
    HttpContentMultipartFormBodyReader &operator=(const HttpContentMultipartFormBodyReader &) = delete;

    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }
    bool finish(HttpRequestStreamReader *streamReader) override;
    // From the opening line through the last delimiter read.
    qint64 bytesRead() const { return m_bytes; }

private:
    // What passing the body bytes' cap is.
    int pastMaxBodyBytes() const { return m_isCappedByLength ? BadInput : PayloadTooLarge; }

    bool m_finished = false;
    MultipartBoundaryMarkers m_markers;
    HttpMultipartFormData m_form;
    HttpContentMultipartFormBodyPartReader *m_partReader = nullptr;
    const int m_maxParts;
    // The body bytes' cap is the declared length where that is lower.
    const bool m_isCappedByLength;
    const qint64 m_maxBodyBytes;
    qint64 m_bytes = 0;
    HeldBodyBytes *const m_held;
    const QString m_fileFolder;
    const PartFileWriter::Wake m_wake;
};

} // namespace http_server_core_impl
