/*
 * Maps attachment ids to paths below the attachments directory and does the file work there:
 * whole-file writes, imports, chunked uploads and reads, thumbnails and deletions. Chunks to
 * append go through a queue that may hold them back, while chunk reads take an open file from the
 * pool and answer at once. Construction first clears files that no record accounts for, then takes
 * up verifications that were cut short, and later repeats the second step when writes are stored
 * again after a loss. Both steps rely on the path being computed from the id alone.
 */
#include "AttachmentFileStorageImpl.h"

#include "AppendAttachmentChunkRoutine.h"
#include "AttachmentChecksumCalculator.h"
#include "AttachmentEngine.h"
#include "Engine.h"
#include "AttachmentFile.h"
#include "AttachmentFilePool.h"
#include "CorvanServer.h"
#include "EngineEventHandler.h"
#include "FileUtil.h"
#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChunkResponse.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <utility>

using namespace client_server_protocol;

namespace attachment_file_storage_impl {

AttachmentFileStorageImpl::AttachmentFileStorageImpl(CorvanServer *server)
    : AttachmentFileStorage(server)
    , m_server(server)
    , m_filePool(new AttachmentFilePool(server, this))
{
    new EngineEventHandler(this);
    setObjectName(ObjectName);
    // Both steps run before the constructor returns, so no chunk has come through this storage yet
    // and its pool holds no file that the removal could take away.
    removeFilesOfNoAttachment();
    resumeVerifications();
    // Looked for once a write is stored again, that is once the disk has
    // room, in a later turn: the last reports come while the storage goes.
    connect(server->engine(), &Engine::writeTransactionStored, this, [this](qint64, bool isStored) {
        // The flag works as a latch: however many losses were reported, the first stored write
        // clears it and asks for one run, and later stored writes find it false and do nothing.
        if (!isStored)
            m_isWriteLost = true;
        else if (std::exchange(m_isWriteLost, false))
            QTimer::singleShot(0, this, &AttachmentFileStorageImpl::resumeVerifications);
    });
}

AttachmentFileStorageImpl::~AttachmentFileStorageImpl() = default;

void AttachmentFileStorageImpl::removeFilesOfNoAttachment()
{
    // Exact length and lower case, as toHex writes it: for size 2, "3f" passes while "3F" and
    // "3fa" do not. Whatever else lies in the directory is passed over and stays.
    const auto isHex = [](QStringView name, qsizetype size) {
        const auto isHexDigit = [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        };
        return name.size() == size && std::all_of(name.begin(), name.end(), isHexDigit);
    };
    // A whole-file write names its file only once complete; one cut short
    // between naming it and putting it in place, or on a file system that
    // cannot make a file without a name, leaves it under the final name
    // with a dot and six letters or digits.
    const auto temporaryStem = [](QStringView name) {
        // The dot and the six characters after it. For "NAME_thumb.png.Ab12Cd" the seventh
        // character from the end is the dot, so "NAME_thumb.png" is returned; a null view means
        // that the name is not a temporary one.
        constexpr qsizetype TemporaryTail = 7;
        const auto isLetterOrDigit = [](QChar c) { return c.isDigit() || (c.isLetter() && c.unicode() < 128); };
        if (name.size() <= TemporaryTail || name.at(name.size() - TemporaryTail) != QLatin1Char('.'))
            return QStringView();
        const QStringView tail = name.last(TemporaryTail - 1);
        return std::all_of(tail.begin(), tail.end(), isLetterOrDigit) ? name.chopped(TemporaryTail) : QStringView();
    };
    // Only names this storage gives: two hex levels, then the rest of the
    // hash, alone or with the thumbnail's suffix. Each found path with its
    // place below the attachments directory, as composeFilePath gives it.
    QList<std::pair<QString, QString>> paths;
    qsizetype removedTemporaries = 0;
    const QDir attachments(m_server->settings().attachmentsDirPath());
    for (const QString &first : attachments.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!isHex(first, 2))
            continue;
        const QDir firstLevel(attachments.filePath(first));
        for (const QString &second : firstLevel.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!isHex(second, 2))
                continue;
            const QDir secondLevel(firstLevel.filePath(second));
            for (const QString &name : secondLevel.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                const QStringView written = temporaryStem(name);
                const QStringView stemOf = written.isNull() ? QStringView(name) : written;
                // The suffix is taken off after the temporary tail, so a thumbnail cut short is
                // recognised too. A finished thumbnail gets the same place as its attachment's
                // file and stays or goes with it.
                const QStringView stem =
                    stemOf.endsWith(ThumbnailSuffix) ? stemOf.chopped(ThumbnailSuffix.size()) : stemOf;
                // 36 digits are what the two directory levels leave of the 40 in a SHA-1. These
                // files go without a look at the records, even when their attachment still exists.
                if (!written.isNull() && isHex(stem, 36)) {
                    // Never reported as stored: the file it was to replace, if any, stands.
                    if (deleteFileAndEmptyParentDirs(secondLevel.filePath(name)))
                        ++removedTemporaries;
                    else
                        qWarning() << "Cannot remove a file left by a write cut short:" << secondLevel.filePath(name);
                    continue;
                }
                if (isHex(stem, 36))
                    paths.append({secondLevel.filePath(name),
                                  QLatin1Char('/') + first + QLatin1Char('/') + second + QLatin1Char('/') + stem.toString()});
            }
        }
    }
    if (removedTemporaries > 0)
        qInfo() << "Removed" << removedTemporaries << "files of writes that a stop cut short";
    // With no candidate found, the hashing of every recorded id below is saved.
    if (paths.isEmpty())
        return;
    // A hash cannot be turned back into an id, so the comparison runs the other way: the places of
    // all recorded ids are computed, and a found file whose place is not among them belongs to no
    // attachment.
    QSet<QString> recorded;
    const FlatSet<qint64> attachmentIds = m_server->engine()->attachmentEngine()->allAttachmentIds();
    recorded.reserve(attachmentIds.list().size());
    for (qint64 attachmentId : attachmentIds.list())
        recorded.insert(composeFilePath(attachmentId, QString()));
    qsizetype removed = 0;
    for (const auto &[path, place] : std::as_const(paths)) {
        if (recorded.contains(place))
            continue;
        if (deleteFileAndEmptyParentDirs(path))
            ++removed;
        else
            qWarning() << "Cannot remove the file of no attachment:" << path;
    }
    if (removed > 0)
        qInfo() << "Removed" << removed << "files of attachments that are no longer recorded";
}

void AttachmentFileStorageImpl::resumeVerifications()
{
    // The calculator has no meta-object of its own for findChildren.
    QSet<qint64> underWay;
    for (const QObject *child : children()) {
        const auto *calculator = dynamic_cast<const AttachmentChecksumCalculator *>(child);
        // A calculator that has finished but is not deleted yet does not count: its outcome may be
        // the very one that was lost, and counting it would leave the attachment in verification.
        if (calculator && !calculator->isFinished())
            underWay.insert(calculator->attachmentId());
    }
    const FlatSet<qint64> attachmentIds =
        m_server->engine()->attachmentEngine()->attachmentIdsByAttachmentState(
            AttachmentState::ChecksumVerificationOnServerSideInProgress);
    for (qint64 attachmentId : attachmentIds.list()) {
        if (underWay.contains(attachmentId))
            continue;
        qInfo() << "Verifying the file of attachment" << attachmentId
                << "again: a stop or a lost write cut its verification short";
        (new AttachmentChecksumCalculator(attachmentId, m_server))->start(QByteArray());
    }
}

QString AttachmentFileStorageImpl::filePath(qint64 attachmentId)
{
    return composeFilePath(attachmentId, m_server->settings().attachmentsDirPath());
}

QString AttachmentFileStorageImpl::composeFilePath(qint64 attachmentId, const QString &attachmentsDir)
{
    // The byte order is fixed before hashing, so that an attachments directory keeps its paths
    // when it moves to a host of the other byte order.
    const qint64 littleEndianId = qToLittleEndian(attachmentId);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(&littleEndianId), sizeof littleEndianId),
                                 QCryptographicHash::Sha1)
            .toHex();
    const QString h = QString::fromLatin1(hash);
    // A hash that begins with 3fa91c gives <dir>/3f/a9/1c followed by the other 34 digits. The
    // scan at the start recognises files by this same split into 2, 2 and 36, so the two have to
    // change together.
    return attachmentsDir + QLatin1Char('/') + h.left(2) + QLatin1Char('/') + h.mid(2, 2) + QLatin1Char('/') + h.mid(4);
}

QString AttachmentFileStorageImpl::thumbnailFilePath(qint64 attachmentId)
{
    return filePath(attachmentId) + ThumbnailSuffix;
}

bool AttachmentFileStorageImpl::ensureDirectoryExists(const QString &dirPath)
{
    // A relative path would depend on the working directory of the process.
    if (QDir::isRelativePath(dirPath))
        return false;
    if (QFileInfo(dirPath).isDir())
        return true;
    // The result of mkpath is not used: what counts is whether the directory is there afterwards,
    // also when something else made it in between.
    QDir().mkpath(QFileInfo(dirPath).absoluteFilePath());
    return QFileInfo(dirPath).isDir();
}

bool AttachmentFileStorageImpl::deleteFileAndEmptyParentDirs(const QString &path)
{
    const QFileInfo info(path);
    // A missing file counts as deleted, so a deletion can be repeated. exists() follows links and
    // is false for one whose target is gone; the second test makes sure that such a link is
    // removed as well.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!QFile::remove(info.absoluteFilePath()))
        return false;
    // The two hex levels and the attachments directory itself; rmdir leaves
    // a directory that still holds anything, hidden entries included.
    QDir dir = info.absoluteDir();
    // For /att/3f/a9/NAME this tries /att/3f/a9, then /att/3f, then /att, and ends at the first
    // that stays. cdUp moves to the parent first, so that the directory being removed is not the
    // one dir stands for.
    for (int level = 0; level < 3; ++level) {
        const QString dirPath = dir.absolutePath();
        if (!dir.cdUp() || !dir.rmdir(dirPath))
            break;
    }
    return true;
}

bool AttachmentFileStorageImpl::deleteThumbnail(qint64 attachmentId)
{
    return deleteFileAndEmptyParentDirs(thumbnailFilePath(attachmentId));
}

bool AttachmentFileStorageImpl::deleteFile(qint64 attachmentId)
{
    // The thumbnail goes with its file: nothing else ever removes it.
    const bool isThumbnailDeleted = deleteFileAndEmptyParentDirs(thumbnailFilePath(attachmentId));
    // Both deletions run before the results are joined, so a thumbnail that cannot be removed does
    // not keep the larger file on disk. A later call finds the part already gone and tries just
    // the rest.
    const bool isFileDeleted = deleteFileAndEmptyParentDirs(filePath(attachmentId));
    return isFileDeleted && isThumbnailDeleted;
}

void AttachmentFileStorageImpl::appendAttachmentChunk(const AppendAttachmentChunkRequest &request)
{
    auto *routine = new AppendAttachmentChunkRoutine(this, request);
    m_chunkQueue.scheduleExecution(routine);
    // A routine done within the call is deleted here. One whose chunk has to wait stays alive for
    // the queue, which goes on with it after this method has returned.
    if (routine->isFinished())
        delete routine;
}

AttachmentChunkResponse AttachmentFileStorageImpl::readAttachmentChunk(const AttachmentChunkRequest &request)
{
    QByteArray data;
    AttachmentFile *file = m_filePool->attachmentFile(request.attachmentId());
    // Running into the end is no failure: 100 bytes asked for at offset 8 of a 10-byte file give
    // the last 2, and an offset past the end gives none. A missing file or a negative offset or
    // length does fail, and the answer still carries the request's id and offset.
    if (!file->readAttachmentChunk(request.dataChunkOffset(), request.dataChunkLength(), &data))
        return AttachmentChunkResponse(request.requestId(),
                                       ResponseError(QStringLiteral("Cannot read attachment chunk")),
                                       request.attachmentId(), request.dataChunkOffset(), QByteArray());
    return AttachmentChunkResponse(request.requestId(), ResponseError(), request.attachmentId(),
                                   request.dataChunkOffset(), data);
}

bool AttachmentFileStorageImpl::writeFile(qint64 attachmentId, const QByteArray &content)
{
    return writeFileAt(filePath(attachmentId), content);
}

bool AttachmentFileStorageImpl::writeThumbnail(qint64 attachmentId, const QByteArray &content)
{
    return writeFileAt(thumbnailFilePath(attachmentId), content);
}

bool AttachmentFileStorageImpl::importFile(qint64 attachmentId, QSharedPointer<QFile> sourceFile)
{
    if (sourceFile.isNull())
        return false;
    // Closing writes out what the QFile still buffers, and the import then works by name, which
    // close() keeps. The shared pointer is held by value, so the object outlives the import even
    // if the caller lets go of it.
    sourceFile->close();
    return importFileAt(sourceFile->fileName(), filePath(attachmentId));
}

QString AttachmentFileStorageImpl::incomingFolderPath()
{
    // While this folder exists the attachments directory is not empty, so removing the last
    // attachment file leaves the directory in place.
    return m_server->settings().attachmentsDirPath() + QLatin1Char('/') + IncomingFolderName;
}

void AttachmentFileStorageImpl::removeIncomingFiles()
{
    QDir folder(incomingFolderPath());
    // A folder that does not exist gives an empty list. Subdirectories are not listed and stay,
    // and a file that cannot be removed does not stop the others.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!folder.remove(name))
            qWarning() << "Cannot remove a file left by an earlier run:" << folder.filePath(name);
    }
}

bool AttachmentFileStorageImpl::readThumbnail(qint64 attachmentId, QByteArray *content)
{
    const QFileInfo thumbnail(thumbnailFilePath(attachmentId));
    // An attachment without a thumbnail ends here, with content left as it was.
    if (!thumbnail.isFile())
        return false;
    return FileUtil::readAll(thumbnail.absoluteFilePath(), content);
}

} // namespace attachment_file_storage_impl
