#include "AttachmentDownloadTaskEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

AttachmentDownloadTaskEngineImpl::AttachmentDownloadTaskEngineImpl(Storage *storage, Engine *engine)
    : AttachmentDownloadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void AttachmentDownloadTaskEngineImpl::createAttachmentDownloadTask(const AttachmentDownloadTask &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentDownloadTaskEngineImpl::updateAttachmentDownloadTask(const AttachmentDownloadTask &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64)
{
    qCritical() << "Not implemented yet";
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64> &)
{
    qCritical() << "Not implemented yet";
}

AttachmentDownloadTask AttachmentDownloadTaskEngineImpl::findAttachmentDownloadTaskByAttachmentId(qint64)
{
    qCritical() << "Not implemented yet";
    return AttachmentDownloadTask();
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskEngineImpl::allAttachmentDownloadTasks()
{
    qCritical() << "Not implemented yet";
    return QList<AttachmentDownloadTask>();
}

void AttachmentDownloadTaskEngineImpl::deleteDanglingAttachmentDownloadTasks()
{
    qCritical() << "Not implemented yet";
}

} // namespace engine_impl
