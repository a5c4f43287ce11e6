#pragma once

#include "AttachmentDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

// Table ATTACHMENT.
class AttachmentDaoImpl : public AttachmentDao
{
public:
    // Creates the table and its indexes on TEXT_MESSAGE_ID and ROOM_ID when missing.
    explicit AttachmentDaoImpl(DaoContext *daoContext);

    qint64 nextAttachmentId() override;
    void insertAttachment(const Attachment &attachment) override;
    void updateAttachment(const Attachment &attachment) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomId(qint64 roomId) override;
    Attachment selectAttachmentByAttachmentId(qint64 attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64> &attachmentIds) override;
    EntityIdToLastModifiedMap selectAttachmentIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                 const EntityIdRange &range) override;
    EntityIdToLastModifiedMap selectAttachmentIdToLastModifiedMapByRoomId(qint64 roomId) override;
    FlatSet<qint64> selectAttachmentIdsByUserId(qint64 userId) override;
    void deleteAttachmentsByTextMessageId(qint64 textMessageId) override;
    void deleteAttachmentsByUserId(qint64 userId) override;
    QByteArray selectAttachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize) override;
    qint64 countAttachments() override;
    FlatSet<qint64> selectAttachmentIdsByAttachmentState(const AttachmentState &attachmentState) override;
    FlatSet<qint64> selectAllAttachmentIds() override;

private:
    // The ten columns of a "SELECT *" row, in table order.
    static Attachment fromRow(SQLiteStatementWrapper *cursor);
    static AttachmentSet allRows(SQLiteStatementWrapper *cursor);
    // The first column of every row, as ids.
    static FlatSet<qint64> idColumn(SQLiteStatementWrapper *cursor);
    // Rows of (id, last-modified time) in any order.
    static EntityIdToLastModifiedMap lastModifiedMap(SQLiteStatementWrapper *cursor);

    DaoContext *m_daoContext;
};

} // namespace storage_impl
