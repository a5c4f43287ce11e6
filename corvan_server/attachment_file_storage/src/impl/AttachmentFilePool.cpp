#include "AttachmentFilePool.h"

#include "AttachmentFile.h"
#include "GreenTimer.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AttachmentFilePool::AttachmentFilePool(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
}

AttachmentFilePool::~AttachmentFilePool()
{
    qDeleteAll(m_files);
}

AttachmentFile *AttachmentFilePool::attachmentFile(qint64 attachmentId)
{
    AttachmentFile *&file = m_files[attachmentId];
    if (!file)
        file = new AttachmentFile(attachmentId, m_server);
    restartTimeoutTimer(file);
    return file;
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
    m_files.remove(file->attachmentId());
    // The timer is still emitting: it leaves the file and goes later.
    timer->setParent(nullptr);
    delete file;
    timer->deleteLater();
}

} // namespace attachment_file_storage_impl
