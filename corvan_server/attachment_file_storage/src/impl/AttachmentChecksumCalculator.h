#pragma once

#include "Attachment.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class CorvanServer;
class EngineEvent;

namespace attachment_file_storage_impl {

// Verifies one uploaded file: hashes it off the main thread unless its hash
// is known already, sends the
// hashing progress to the members of the attachment's room, and sets the
// attachment's state to ReadyForDownloadFromServerToClient when the SHA-1
// equals the declared checksum, ChecksumVerificationOnServerSideMismatch
// (keeping the file) when not, and ChecksumVerificationOnServerSideFailed
// when the file cannot be hashed or flushed. Ready is set only once the
// file is on disk, flushed off the main thread as well. Deletes itself when
// done, or when its attachment is deleted or leaves the verification
// state, after which nothing more is reported. A child of
// the server's storage, so that it never outlives the server it reports to.
class AttachmentChecksumCalculator : public QObject
{
public:
    AttachmentChecksumCalculator(qint64 attachmentId, CorvanServer *server);

    // Once, right after construction. A known SHA-1 of the file (hashed as
    // it was written) spares reading it again.
    void start(const QByteArray &knownSha1 = QByteArray());

    qint64 attachmentId() const { return m_attachmentId; }
    // Done, or given way: nothing more comes of it.
    bool isFinished() const { return m_isFinished; }

    void onFileHashCalculatorProgress(qint64 bytesProcessed, qint64 bytesTotal);
    void onFileHashCalculatorFinished(const QByteArray &result, const QString &errorString);
    void onEngineEvent(const EngineEvent &event);

private:
    // Nothing reaches the calculator any more, neither hashing nor engine
    // events, and it goes on a later turn.
    void finishLater();
    void onFlushed(bool isFlushed);
    void setState(const Attachment &attachment, AttachmentState state);

    qint64 m_attachmentId;
    CorvanServer *m_server;
    bool m_isFinished = false;
};

} // namespace attachment_file_storage_impl
