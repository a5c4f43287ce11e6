#pragma once

#include "HttpContentAbstractReader.h"
#include "MultipartBoundaryMarkers.h"
#include "PartFileWriter.h"
#include "SocketPeekWindow.h"

namespace http_server_core_impl {

class UnbufferedTemporaryFile;

// Scans one part's content up to the next delimiter and streams it into a
// temporary file. The line end before a delimiter belongs to the delimiter.
class HttpContentMultipartFormBodyPartBuffer : public HttpContentAbstractReader
{
public:
    HttpContentMultipartFormBodyPartBuffer(const MultipartBoundaryMarkers &markers, QIODevice *socket);

    int kind() const override { return Body; }
    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }

    // True when the part ended with the final delimiter.
    bool isFinal() const { return m_final; }
    UnbufferedTemporaryFile *takeFile() { return m_writer.takeFile(); }

private:
    enum Match { NotDelimiter, PartEnd, FinalEnd, Incomplete };
    Match matchDelimiter(const char *bytes, qint64 count) const;
    bool consumeDelimiter(qint64 length);

    MultipartBoundaryMarkers m_markers;
    bool m_finished = false;
    bool m_final = false;
    SocketPeekWindow m_window;
    PartFileWriter m_writer;
};

} // namespace http_server_core_impl
