#include "AppendAttachmentChunkRoutineQueue.h"

#include "AppendAttachmentChunkRoutine.h"
#include "ToStringBuilder.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AppendAttachmentChunkRoutineQueue::~AppendAttachmentChunkRoutineQueue()
{
    deleteAllRoutines(false);
}

void AppendAttachmentChunkRoutineQueue::scheduleExecution(AppendAttachmentChunkRoutine *routine)
{
    if (summaryChunkDataSize() > MaxSummaryChunkDataSize) {
        qCritical().noquote() << "Max summaryChunkDataSize exceeded;" << toString();
        // The queue empties before any announcement: a handler that appends
        // from inside one finds room again.
        deleteAllRoutines(true);
        routine->finish(DroppedError);
        return;
    }
    connect(routine, &AppendAttachmentChunkRoutine::isAboutToBeDestroyed, this,
            &AppendAttachmentChunkRoutineQueue::onRoutineIsAboutToBeDestroyed);
    QList<AppendAttachmentChunkRoutine *> &routines = m_hash[routine->attachmentId()];
    routines.append(routine);
    if (routines.size() == 1)
        routine->startAndDeleteLater();
}

qint64 AppendAttachmentChunkRoutineQueue::summaryChunkDataSize() const
{
    qint64 sum = 0;
    for (const QList<AppendAttachmentChunkRoutine *> &routines : m_hash) {
        for (const AppendAttachmentChunkRoutine *routine : routines)
            sum += routine->chunkDataSize();
    }
    return sum;
}

QString AppendAttachmentChunkRoutineQueue::toString() const
{
    QStringList items;
    for (auto it = m_hash.cbegin(); it != m_hash.cend(); ++it)
        items.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value().size()));
    ToStringBuilder builder(QStringLiteral("AppendAttachmentChunkRoutineQueue"));
    builder.add(QStringLiteral("m_hash"), QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}'));
    builder.add(QStringLiteral("summaryChunkDataSize()"), QString::number(summaryChunkDataSize()));
    return builder.toString();
}

void AppendAttachmentChunkRoutineQueue::onRoutineIsAboutToBeDestroyed(AppendAttachmentChunkRoutine *routine)
{
    const auto it = m_hash.find(routine->attachmentId());
    if (it == m_hash.end())
        return;
    const qsizetype index = it->indexOf(routine);
    if (index < 0)
        return;
    it->removeAt(index);
    if (it->isEmpty()) {
        m_hash.erase(it);
        return;
    }
    // Only the head runs: a waiting routine that goes starts nobody.
    if (index == 0)
        it->first()->startAndDeleteLater();
}

void AppendAttachmentChunkRoutineQueue::deleteAllRoutines(bool announceOutcomes)
{
    // Taken out first: an announcement may append the next chunk, which
    // then finds an empty queue and runs as usual.
    const QHash<qint64, QList<AppendAttachmentChunkRoutine *>> dropped = std::exchange(m_hash, {});
    QList<AppendAttachmentChunkRoutine *> routines;
    for (const QList<AppendAttachmentChunkRoutine *> &list : dropped)
        routines += list;
    for (AppendAttachmentChunkRoutine *routine : routines)
        disconnect(routine, &AppendAttachmentChunkRoutine::isAboutToBeDestroyed, this,
                   &AppendAttachmentChunkRoutineQueue::onRoutineIsAboutToBeDestroyed);
    for (AppendAttachmentChunkRoutine *routine : routines) {
        if (!announceOutcomes) {
            delete routine;
        } else if (!routine->isFinished()) {
            // finish() schedules the deletion: the routine may be on the
            // stack of the announcement that led here.
            routine->finish(DroppedError);
        } else {
            routine->deleteLater();
        }
    }
}

} // namespace attachment_file_storage_impl
