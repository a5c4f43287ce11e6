#pragma once

#include "EngineEvent.h"
#include "AttachmentUploadTaskEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Every operation logs "Not implemented yet" and answers null or empty until its body arrives.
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
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
