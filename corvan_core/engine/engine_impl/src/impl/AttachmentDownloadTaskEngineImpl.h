#pragma once

#include "EngineEvent.h"
#include "AttachmentDownloadTaskEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Every operation logs "Not implemented yet" and answers null or empty until its body arrives.
class AttachmentDownloadTaskEngineImpl : public AttachmentDownloadTaskEngine
{
    Q_OBJECT

public:
    AttachmentDownloadTaskEngineImpl(Storage *storage, Engine *engine);

    void createAttachmentDownloadTask(const AttachmentDownloadTask &attachmentDownloadTask) override;
    void updateAttachmentDownloadTask(const AttachmentDownloadTask &attachmentDownloadTask) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64> &attachmentIds) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentDownloadTask> allAttachmentDownloadTasks() override;
    void deleteDanglingAttachmentDownloadTasks() override;

signals:
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
