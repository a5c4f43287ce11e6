/*
 * Creates the attachments of the test data from sample files in the configured folders. The list
 * of files is collected at construction and the list of rooms when the stage starts, so the rooms
 * and their text messages have to exist by then. Each item picks a random text message, reads the
 * next file, creates the attachment, stores the bytes and marks it ready for download.
 */
#include "AttachmentPopulator.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "FileTreeWalker.h"
#include "FileUtil.h"
#include "RoomEngine.h"
#include "TestDataFillerContext.h"
#include "TestDataRandom.h"
#include "TextMessageEngine.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>

namespace initial_data_filler_impl {

namespace {

QList<QFileInfo> attachmentPopulatorFiles(const QStringList &dirs)
{
    QList<QFileInfo> files;
    FileTreeWalker walker(dirs);
    // A file info with an empty path marks the end of the walk. Folders are passed over.
    for (QFileInfo info = walker.next(); !info.filePath().isEmpty(); info = walker.next()) {
        if (info.isFile())
            files.append(info);
    }
    return files;
}

} // namespace

AttachmentPopulator::AttachmentPopulator(TestDataFillerContext *context)
    : TestDataPopulator(context, QStringLiteral("### Creating attachments..."), 0, true)
    , m_attachmentFiles(attachmentPopulatorFiles(context->config().attachmentsDirs()))
{
}

void AttachmentPopulator::createNextAttachments()
{
    runBatch();
}

void AttachmentPopulator::startWork()
{
    m_progress = BatchProgress(QStringLiteral("attachments"), m_context->config().totalNumberOfAttachments());
    m_candidateRoomIds = engine()->roomEngine()->allRooms().roomIds().list();
}

bool AttachmentPopulator::isComplete() const
{
    // Counts the items tried, since runBatch() counts after each createItem(), so a file that
    // cannot be read still brings the stage nearer its end.
    return m_progress.created() >= m_progress.total();
}

void AttachmentPopulator::createItem()
{
    createAttachment(randomTextMessageId());
}

qint64 AttachmentPopulator::randomTextMessageId()
{
    while (!m_candidateRoomIds.isEmpty()) {
        // The room is drawn first and the message second, so a room with few messages is as likely
        // to be picked as a room with many.
        const qsizetype index = qsizetype(TestDataRandom::uniformIndex(m_candidateRoomIds.size()));
        const QList<qint64> textMessageIds =
            engine()->textMessageEngine()->textMessageIdToLastModifiedMapByRoomId(m_candidateRoomIds.at(index)).entityIds().list();
        if (!textMessageIds.isEmpty())
            return textMessageIds.at(TestDataRandom::uniformIndex(textMessageIds.size()));
        // A room without messages is dropped for the rest of the stage. Each further pass has one
        // candidate less, so the loop ends.
        m_candidateRoomIds.removeAt(index);
    }
    qCritical() << "No rooms containing text messages";
    return -1;
}

void AttachmentPopulator::createAttachment(qint64 textMessageId)
{
    // Reading comes before creating, so an unreadable file leaves no attachment behind. The list
    // has moved on by then, and the next call takes the following file.
    const QFileInfo file = m_attachmentFiles.next();
    QByteArray bytes;
    if (!FileUtil::readAll(file.absoluteFilePath(), &bytes)) {
        qCritical() << "Cannot read file:" << file.absoluteFilePath();
        return;
    }
    const QByteArray checksum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    const Attachment created =
        engine()->attachmentEngine()->createAttachment(textMessageId, file.fileName(), bytes.size());
    if (created.isNull())
        return;
    // The file first: an attachment ready for download without its file
    // would fail every client that fetches it. One that cannot be stored
    // goes again, as if never made.
    if (!AttachmentFileStorage::instance(m_context->server())->writeFile(created.attachmentId(), bytes)) {
        qCritical() << "Cannot store the file of a test attachment:" << file.absoluteFilePath();
        engine()->attachmentEngine()->deleteAttachmentByAttachmentId(created.attachmentId());
        return;
    }
    engine()->attachmentEngine()->updateAttachment(
        Attachment(created.attachmentId(), created.textMessageId(), created.roomId(),
                   AttachmentState::ReadyForDownloadFromServerToClient, created.fileName(), created.fileSize(),
                   checksum, created.properties(), created.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
}

} // namespace initial_data_filler_impl
