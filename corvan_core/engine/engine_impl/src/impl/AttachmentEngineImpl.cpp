/*
 * Keeps stored attachments consistent with the text messages they belong to and reports attachment
 * changes as engine events. A writing call first loads the rows it depends on, logs and returns if
 * one is missing or does not fit, then writes through the DAO and emits its event last, so a
 * listener finds the change already stored. An attachment holds a message id and a room id, and
 * the room must be that of the message. State changes and the batch calls go through Engine's
 * attachmentEngine() to the single-attachment methods, while the lookups go straight to the DAO.
 */
#include "AttachmentEngineImpl.h"

#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDao.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDownloadTaskDao.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadTaskDao.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModificationTime.h"
#include "Storage.h"
#include "TextMessageDao.h"

#include <QDateTime>
#include <QDebug>

namespace engine_impl {

namespace {

// The attachment with another message, room, state and time; everything
// else, the created time included, stays.
Attachment attachmentWith(const Attachment &attachment, qint64 textMessageId, qint64 roomId,
                          AttachmentState attachmentState, qint64 lastModifiedUtcMillis)
{
    // The arguments are positional and several neighbours are qint64, so swapping two of them
    // still compiles. The message id comes before the room id, and the created time before the
    // modified time.
    return Attachment(attachment.attachmentId(), textMessageId, roomId, attachmentState, attachment.fileName(),
                      attachment.fileSize(), attachment.fileChecksum(), attachment.properties(),
                      attachment.createdUtcMillis(), lastModifiedUtcMillis);
}

} // namespace

AttachmentEngineImpl::AttachmentEngineImpl(Storage *storage, Engine *engine)
    : AttachmentEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

// Stores an attachment that already has its id, state and times, and takes them over unchanged. An
// id that is already taken, a missing message or a message in another room is logged and leaves
// the table as it was, with no event.
void AttachmentEngineImpl::createAttachment(const Attachment &attachment)
{
    AttachmentDao *dao = m_storage->attachmentDao();
    if (!dao->selectAttachmentByAttachmentId(attachment.attachmentId()).isNull()) {
        qCritical() << "Attachment already exists with attachmentId=" << attachment.attachmentId();
        return;
    }
    if (!isTextMessageOfAttachmentValid(attachment))
        return;
    dao->insertAttachment(attachment);
    emit engineEvent(AttachmentCreatedEngineEvent(attachment));
}

// Builds a new attachment around a fresh id. The caller gives no room: it is copied from the
// message, so the two agree without the check the other overload needs. A null Attachment comes
// back when the message does not exist, and callers have to test for it.
Attachment AttachmentEngineImpl::createAttachment(qint64 textMessageId, const QString &fileName, qint64 fileSize)
{
    const TextMessage textMessage = m_storage->textMessageDao()->selectTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(textMessageId);
        return Attachment();
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    AttachmentDao *dao = m_storage->attachmentDao();
    // The new attachment starts in the Initial state with an empty checksum and default
    // properties. One clock reading serves as both created and modified time, so the two are equal
    // until the first change.
    const Attachment attachment(dao->nextAttachmentId(), textMessageId, textMessage.roomId(), AttachmentState::Initial,
                                fileName, fileSize, QByteArray(), AttachmentProperties(), now, now);
    dao->insertAttachment(attachment);
    emit engineEvent(AttachmentCreatedEngineEvent(attachment));
    return attachment;
}

void AttachmentEngineImpl::updateAttachment(const Attachment &attachment)
{
    AttachmentDao *dao = m_storage->attachmentDao();
    // The stored version is needed three times below: to prove the attachment exists, to detect
    // changed ids and to set the lower bound for the new modification time. It also goes into the
    // event, so it must be read before the write.
    const Attachment oldAttachment = dao->selectAttachmentByAttachmentId(attachment.attachmentId());
    if (oldAttachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachment.attachmentId());
        return;
    }
    // A move to another message is checked first and done in place: deleting
    // and re-creating would lose the attachment (and its file) whenever the
    // target turned out to be wrong.
    if (!attachment.hasSameIds(oldAttachment) && !isTextMessageOfAttachmentValid(attachment))
        return;
    // The caller's time is kept only if it is later than the stored one. With 1000 stored, a given
    // 5000 stays 5000, but a given 1000 or 900 becomes 1001. The event carries this corrected
    // copy, so listeners see the same time as the table.
    Attachment written = attachment;
    written.setLastModifiedUtcMillis(
        ModificationTime::after(oldAttachment.lastModifiedUtcMillis(), attachment.lastModifiedUtcMillis()));
    dao->updateAttachment(written);
    emit engineEvent(AttachmentUpdatedEngineEvent(written, oldAttachment));
}

// Changes the state alone, by reading the attachment and handing a full copy to updateAttachment,
// which writes it and emits the event. Both steps use the attachmentEngine() that Engine hands out
// instead of this object's own methods.
void AttachmentEngineImpl::updateAttachmentState(qint64 attachmentId, const AttachmentState &attachmentState)
{
    const Attachment attachment = m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    // An unchanged state must not reach updateAttachment, which would move the modification time
    // on and emit an event although nothing differs.
    if (attachment.attachmentState() == attachmentState) {
        qDebug() << "Nothing to do";
        return;
    }
    m_engine->attachmentEngine()->updateAttachment(attachmentWith(
        attachment, attachment.textMessageId(), attachment.roomId(), attachmentState, QDateTime::currentMSecsSinceEpoch()));
}

// Handles the attachments one by one, with no rollback: a refused one is logged and the rest still
// go through. The lookup is repeated for each element, so if an id occurs twice, the second entry
// updates what the first one created.
void AttachmentEngineImpl::createOrUpdateAttachments(const QList<Attachment> &attachments)
{
    AttachmentEngine *engine = m_engine->attachmentEngine();
    for (const Attachment &attachment : attachments) {
        if (engine->findAttachmentByAttachmentId(attachment.attachmentId()).isNull())
            engine->createAttachment(attachment);
        else
            engine->updateAttachment(attachment);
    }
}

void AttachmentEngineImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    AttachmentDao *dao = m_storage->attachmentDao();
    // Read before the delete because the event names the message the attachment belonged to, which
    // can't be looked up afterwards.
    const Attachment attachment = dao->selectAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    // The transfer tasks go quietly: the attachment's own event covers them.
    m_storage->attachmentUploadTaskDao()->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    m_storage->attachmentDownloadTaskDao()->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    dao->deleteAttachmentByAttachmentId(attachmentId);
    emit engineEvent(AttachmentDeletedEngineEvent(attachmentId, attachment.textMessageId()));
}

// Collects the ids first and then deletes one attachment at a time, so each deletion clears its
// transfer tasks and emits its own event. An empty range result does nothing.
void AttachmentEngineImpl::deleteAttachmentsByRoomIdAndRange(qint64 roomId, const EntityIdRange &range)
{
    const EntityIdToLastModifiedMap attachments =
        m_storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(roomId, range);
    // A named local keeps the set alive for the whole loop over its list.
    const FlatSet<qint64> attachmentIds = attachments.entityIds();
    for (qint64 attachmentId : attachmentIds.list())
        m_engine->attachmentEngine()->deleteAttachmentByAttachmentId(attachmentId);
}

// Moves the attachment by rewriting its row under the same id. State, file data and created time
// stay, and the modification time always advances unless it is already at the qint64 maximum.
void AttachmentEngineImpl::moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId)
{
    AttachmentDao *dao = m_storage->attachmentDao();
    const Attachment attachment = dao->selectAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    const TextMessage textMessage = m_storage->textMessageDao()->selectTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(textMessageId);
        return;
    }
    // The attachment follows the message into its room.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The room is taken from the target message, never from the caller, so no separate room check
    // is needed here. With 1000 stored and a clock reading of 990, the moved version is stamped
    // 1001.
    const Attachment moved = attachmentWith(attachment, textMessageId, textMessage.roomId(),
                                            attachment.attachmentState(),
                                            ModificationTime::after(attachment.lastModifiedUtcMillis(), now));
    dao->updateAttachment(moved);
    emit engineEvent(AttachmentUpdatedEngineEvent(moved, attachment));
}

Attachment AttachmentEngineImpl::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentDao()->selectAttachmentByAttachmentId(attachmentId);
}

AttachmentSet AttachmentEngineImpl::attachmentsByTextMessageId(qint64 textMessageId)
{
    return m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet AttachmentEngineImpl::attachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
{
    return m_storage->attachmentDao()->selectAttachmentsByAttachmentIds(FlatSet<qint64>(attachmentIds));
}

// The pages are made from the room's ids and modification times alone; the attachments themselves
// are not part of the query.
EntityPageList AttachmentEngineImpl::attachmentPageListByRoomId(qint64 roomId, int pageSize)
{
    return m_storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomId(roomId).toEntityPageList(pageSize);
}

QByteArray AttachmentEngineImpl::attachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize)
{
    return m_storage->attachmentDao()->selectAttachmentSummaryChecksumsByRoomId(roomId, pageSize);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                              const EntityIdRange &range)
{
    return m_storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomIdAndRange(roomId, range);
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMapByRoomId(qint64 roomId)
{
    return m_storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomId(roomId);
}

qint64 AttachmentEngineImpl::attachmentCount()
{
    return m_storage->attachmentDao()->countAttachments();
}

FlatSet<qint64> AttachmentEngineImpl::attachmentIdsByAttachmentState(const AttachmentState &attachmentState)
{
    return m_storage->attachmentDao()->selectAttachmentIdsByAttachmentState(attachmentState);
}

FlatSet<qint64> AttachmentEngineImpl::allAttachmentIds()
{
    return m_storage->attachmentDao()->selectAllAttachmentIds();
}

bool AttachmentEngineImpl::isTextMessageOfAttachmentValid(const Attachment &attachment)
{
    const TextMessage textMessage =
        m_storage->textMessageDao()->selectTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(attachment.textMessageId());
        return false;
    }
    // The room id is held by the attachment as well as by its message, so the two could disagree.
    // An attachment naming room 7 for a message in room 5 is refused.
    if (attachment.roomId() != textMessage.roomId()) {
        qCritical() << "attachment.roomId() != textMessage.roomId()";
        return false;
    }
    return true;
}

} // namespace engine_impl
