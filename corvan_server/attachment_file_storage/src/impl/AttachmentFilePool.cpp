/*
 * Keeps one file object per attachment id in a hash and decides when it goes. A request finds or
 * creates the entry, gives it the next use number and restarts its timer. Two ways lead out: the
 * timer fires and its handler drops entry and file, or a request for another id finds the pool
 * full and drops the entry with the lowest number. A pointer handed out is therefore good only
 * within the caller's own call.
 */
#include "AttachmentFilePool.h"

#include "AttachmentFile.h"
#include "GreenTimer.h"

#include <QDebug>

#include <algorithm>

namespace attachment_file_storage_impl {

AttachmentFilePool::AttachmentFilePool(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
}

AttachmentFilePool::~AttachmentFilePool()
{
    for (const PooledFile &pooled : std::as_const(m_files))
        delete pooled.file;
}

AttachmentFile *AttachmentFilePool::attachmentFile(qint64 attachmentId)
{
    auto it = m_files.find(attachmentId);
    if (it == m_files.end()) {
        // Room is made before the insert, so the hash stays within the bound: at 512 entries one
        // goes and the new one makes 512 again.
        if (m_files.size() >= MaxOpenFiles)
            closeLeastRecentlyUsed();
        it = m_files.insert(attachmentId, PooledFile{new AttachmentFile(attachmentId, m_server), 0});
    }
    // A counter rather than a time: two uses within the same millisecond still have a clear order.
    it->lastUse = ++m_useCount;
    restartTimeoutTimer(it->file);
    return it->file;
}

void AttachmentFilePool::closeLeastRecentlyUsed()
{
    // Callers use a file only within their call, so none is in use here.
    const auto oldest = std::min_element(m_files.begin(), m_files.end(),
                                         [](const PooledFile &a, const PooledFile &b) { return a.lastUse < b.lastUse; });
    delete oldest->file;
    m_files.erase(oldest);
}

void AttachmentFilePool::restartTimeoutTimer(AttachmentFile *attachmentFile)
{
    auto *timer = attachmentFile->findChild<GreenTimer *>(TimeoutTimerName, Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new GreenTimer(attachmentFile);
        timer->setObjectName(TimeoutTimerName);
        timer->setSingleShot(true);
        timer->setInterval(IdleTimeoutInMillis);
        connect(timer, &GreenTimer::timeout, this, &AttachmentFilePool::onAttachmentFileTimeout);
    }
    timer->start();
}

void AttachmentFilePool::onAttachmentFileTimeout()
{
    auto *timer = qobject_cast<GreenTimer *>(sender());
    if (!timer) {
        qCritical() << "GreenTimer type expected";
        return;
    }
    auto *file = qobject_cast<AttachmentFile *>(timer->parent());
    if (!file) {
        qCritical() << "AttachmentFile type expected";
        return;
    }
    // The entry goes while the file still lives, since its id is the key and the hash must not
    // keep a pointer to a deleted file.
    m_files.remove(file->attachmentId());
    // The timer is still emitting: it leaves the file and goes later.
    timer->setParent(nullptr);
    delete file;
    timer->deleteLater();
}

} // namespace attachment_file_storage_impl
