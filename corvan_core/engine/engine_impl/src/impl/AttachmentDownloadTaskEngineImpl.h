#pragma once

#include "AttachmentDownloadTaskEngine.h"
#include "EngineEvent.h"

class Engine;
class QTimer;
class Storage;

namespace engine_impl {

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
    // A completed task whose file went away, or no longer has the
    // attachment's size, serves no download any more.
    bool isDangling(const AttachmentDownloadTask &attachmentDownloadTask) const;

    Storage *m_storage;
    Engine *m_engine;
    // Purges dangling tasks every hour, the first time an hour after start.
    QTimer *m_danglingTaskTimer;
};

} // namespace engine_impl
