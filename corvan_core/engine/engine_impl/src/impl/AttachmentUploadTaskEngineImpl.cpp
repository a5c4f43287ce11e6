#include "AttachmentUploadTaskEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(Storage *storage, Engine *engine)
    : AttachmentUploadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void AttachmentUploadTaskEngineImpl::createAttachmentUploadTask(const AttachmentUploadTask &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentUploadTaskEngineImpl::updateAttachmentUploadTask(const AttachmentUploadTask &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTaskByAttachmentId(qint64)
{
    qCritical() << "Not implemented yet";
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64> &)
{
    qCritical() << "Not implemented yet";
}

AttachmentUploadTask AttachmentUploadTaskEngineImpl::findAttachmentUploadTaskByAttachmentId(qint64)
{
    qCritical() << "Not implemented yet";
    return AttachmentUploadTask();
}

QList<AttachmentUploadTask> AttachmentUploadTaskEngineImpl::allAttachmentUploadTasks()
{
    qCritical() << "Not implemented yet";
    return QList<AttachmentUploadTask>();
}

} // namespace engine_impl
