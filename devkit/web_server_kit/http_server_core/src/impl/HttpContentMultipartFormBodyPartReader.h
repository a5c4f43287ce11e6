#pragma once

#include "HttpContent.h"
#include "HttpContentAbstractReader.h"
#include "MultipartBoundaryMarkers.h"
#include "PartFileWriter.h"

#include <QString>

class HttpMultipartFormDataPart;

namespace http_server_core_impl {

class HeldBodyBytes;

// Reads one part: its header block, then its content.
class HttpContentMultipartFormBodyPartReader : public HttpContentAbstractReader
{
public:
    // maxBytes: what the part, headers to closing delimiter, may take of
    // the body.
    // held, when given, counts what the parts' files take; fileFolder is
    // where they are made (the system's temporary folder when empty); wake
    // is called once their writes that were behind moved on.
    HttpContentMultipartFormBodyPartReader(const MultipartBoundaryMarkers &markers, qint64 maxBytes,
                                           HeldBodyBytes *held = nullptr, const QString &fileFolder = QString(),
                                           PartFileWriter::Wake wake = {});
    ~HttpContentMultipartFormBodyPartReader() override;
    HttpContentMultipartFormBodyPartReader(const HttpContentMultipartFormBodyPartReader &) = delete;
    HttpContentMultipartFormBodyPartReader &operator=(const HttpContentMultipartFormBodyPartReader &) = delete;

    int kind() const override { return Body; }
    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }

    bool isLastPart() const { return m_lastPart; }
    // The bytes of the finished part.
    qint64 bytesRead() const { return m_bytes; }
    void reset(qint64 maxBytes);
    bool takePart(HttpMultipartFormDataPart *part);

private:
    MultipartBoundaryMarkers m_markers;
    HttpContent m_headers;
    bool m_finished = false;
    bool m_lastPart = false;
    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    HttpContentAbstractReader *m_reader = nullptr;
    HeldBodyBytes *const m_held;
    const QString m_fileFolder;
    const PartFileWriter::Wake m_wake;
};

} // namespace http_server_core_impl
