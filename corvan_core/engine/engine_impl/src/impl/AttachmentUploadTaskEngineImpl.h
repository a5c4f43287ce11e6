/*
 * Declares the storage-backed upload task engine, in which tasks are addressed by the id of their
 * attachment. Refused calls are logged and emit nothing.
 */
#pragma once

#include "AttachmentUploadTaskEngine.h"
#include "EngineEvent.h"

class Engine;
class Storage;

namespace engine_impl {

class AttachmentUploadTaskEngineImpl : public AttachmentUploadTaskEngine
{
    Q_OBJECT

public:
    AttachmentUploadTaskEngineImpl(Storage *storage, Engine *engine);

    void createAttachmentUploadTask(const AttachmentUploadTask &attachmentUploadTask) override;
    void updateAttachmentUploadTask(const AttachmentUploadTask &attachmentUploadTask) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64> &attachmentIds) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentUploadTask> allAttachmentUploadTasks() override;

signals:
    // Emitted after the task table was changed, once per task, also when tasks are deleted by a
    // set of ids.
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
