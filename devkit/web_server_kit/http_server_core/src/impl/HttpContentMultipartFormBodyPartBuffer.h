#pragma once

#include "HttpContentAbstractReader.h"
#include "MultipartBoundaryMarkers.h"
#include "PartFileWriter.h"
#include "SocketPeekWindow.h"

namespace http_server_core_impl {

class HeldBodyBytes;
class UnbufferedTemporaryFile;

// Scans one part's content up to the next delimiter and streams it into a
// temporary file. The line end before a delimiter belongs to the delimiter.
// While the file's writes are behind, read answers Behind and takes nothing;
// the part is finished once its last bytes are written.
class HttpContentMultipartFormBodyPartBuffer : public HttpContentAbstractReader
{
public:
    // maxBytes: what the content and its closing delimiter may take of
    // the body; past it, read answers PayloadTooLarge before storing.
    // held, when given, counts the content as it goes to the file.
    // fileFolder: where the file is made; the system's temporary folder
    // when empty. wake: called once writes that were behind moved on.
    HttpContentMultipartFormBodyPartBuffer(const MultipartBoundaryMarkers &markers, QIODevice *socket,
                                           qint64 maxBytes, HeldBodyBytes *held = nullptr,
                                           const QString &fileFolder = QString(),
                                           const PartFileWriter::Wake &wake = {});

    int kind() const override { return Body; }
    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }

    // True when the part ended with the final delimiter.
    bool isFinal() const { return m_final; }
    UnbufferedTemporaryFile *takeFile() { return m_writer.takeFile(); }
    // The SHA-1 of the taken file's content.
    QByteArray sha1() const { return m_writer.sha1(); }
    // Content and delimiter bytes consumed.
    qint64 bytesRead() const { return m_bytes; }

private:
    enum Match { NotDelimiter, PartEnd, FinalEnd, Incomplete };
    Match matchDelimiter(const char *bytes, qint64 count) const;
    bool consumeDelimiter(qint64 length);
    // Counts bytes about to be consumed; false past the cap.
    bool take(qint64 count);
    // Stores what the file takes now of the content bytes and moves past
    // it; Ok, Behind or the failure.
    int store(const char *bytes, qint64 count);
    // The delimiter is consumed; Ok once the file is written, or Behind.
    int end();

    MultipartBoundaryMarkers m_markers;
    bool m_finished = false;
    bool m_final = false;
    bool m_ending = false;
    const qint64 m_maxBytes;
    qint64 m_bytes = 0;
    SocketPeekWindow m_window;
    PartFileWriter m_writer;
    HeldBodyBytes *const m_held;
};

} // namespace http_server_core_impl
