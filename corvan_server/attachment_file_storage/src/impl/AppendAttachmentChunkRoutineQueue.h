#pragma once

#include "client_server_protocol/AppendAttachmentChunkError.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace attachment_file_storage_impl {

class AppendAttachmentChunkRoutine;

// Runs the routines of each attachment strictly one after another, in
// arrival order: the next starts when the previous one is destroyed.
// Routines of different attachments do not wait for each other. At most
// 128 MiB of unwritten chunk data waits here; the chunk that finds more
// drops itself and every queued routine, each with one outcome.
class AppendAttachmentChunkRoutineQueue : public QObject
{
public:
    static constexpr qint64 MaxSummaryChunkDataSize = 134217728;
    // The outcome of a routine dropped over the cap.
    static constexpr AppendAttachmentChunkError::Value DroppedError = AppendAttachmentChunkError::UnknownError;

    AppendAttachmentChunkRoutineQueue() = default;
    // Drops the queued routines without outcomes.
    ~AppendAttachmentChunkRoutineQueue() override;

    // Takes the routine over; it runs at once when its attachment has no
    // other routine.
    void scheduleExecution(AppendAttachmentChunkRoutine *routine);
    qint64 summaryChunkDataSize() const;
    QString toString() const;

    void onRoutineIsAboutToBeDestroyed(AppendAttachmentChunkRoutine *routine);
    // Each routine that has not announced its outcome announces the
    // dropped error; none of them makes a further attempt.
    void deleteAllRoutines(bool announceOutcomes);

private:
    QHash<qint64, QList<AppendAttachmentChunkRoutine *>> m_hash;
};

} // namespace attachment_file_storage_impl
