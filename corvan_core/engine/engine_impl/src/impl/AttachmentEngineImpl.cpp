#include "AttachmentEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

AttachmentEngineImpl::AttachmentEngineImpl(Storage *storage, Engine *engine)
    : AttachmentEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void AttachmentEngineImpl::createAttachment(const Attachment &)
{
    qCritical() << "Not implemented yet";
}

Attachment AttachmentEngineImpl::createAttachment(qint64, const QString &, qint64)
{
    qCritical() << "Not implemented yet";
    return Attachment();
}

void AttachmentEngineImpl::updateAttachment(const Attachment &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentEngineImpl::updateAttachmentState(qint64, const AttachmentState &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentEngineImpl::createOrUpdateAttachments(const QList<Attachment> &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentEngineImpl::deleteAttachmentByAttachmentId(qint64)
{
    qCritical() << "Not implemented yet";
}

void AttachmentEngineImpl::deleteAttachmentsByRoomIdAndRange(qint64, const EntityIdRange &)
{
    qCritical() << "Not implemented yet";
}

void AttachmentEngineImpl::moveAttachmentToAnotherTextMessage(qint64, qint64)
{
    qCritical() << "Not implemented yet";
}

Attachment AttachmentEngineImpl::findAttachmentByAttachmentId(qint64)
{
    qCritical() << "Not implemented yet";
    return Attachment();
}

AttachmentSet AttachmentEngineImpl::attachmentsByTextMessageId(qint64)
{
    qCritical() << "Not implemented yet";
    return AttachmentSet();
}

AttachmentSet AttachmentEngineImpl::attachmentsByAttachmentIds(const QList<qint64> &)
{
    qCritical() << "Not implemented yet";
    return AttachmentSet();
}

EntityPageList AttachmentEngineImpl::attachmentPageListByRoomId(qint64, int)
{
    qCritical() << "Not implemented yet";
    return EntityPageList();
}

QByteArray AttachmentEngineImpl::attachmentSummaryChecksumsByRoomId(qint64, int)
{
    qCritical() << "Not implemented yet";
    return QByteArray();
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMapByRoomIdAndRange(qint64,
                                                                                              const EntityIdRange &)
{
    qCritical() << "Not implemented yet";
    return EntityIdToLastModifiedMap();
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMapByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return EntityIdToLastModifiedMap();
}

qint64 AttachmentEngineImpl::attachmentCount()
{
    qCritical() << "Not implemented yet";
    return 0;
}

} // namespace engine_impl
