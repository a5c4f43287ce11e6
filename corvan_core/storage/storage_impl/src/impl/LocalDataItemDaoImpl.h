/*
 * Declares the storage of local data items on top of a DaoContext, along with the triggers through
 * which writes to the other tables delete a stored snapshot. Trigger names are built by
 * triggerName from the same table and operation that createTrigger and dropTrigger take.
 */
#pragma once

#include "LocalDataItemDao.h"

#include <QStringList>

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

class LocalDataItemDaoImpl : public LocalDataItemDao
{
public:
    explicit LocalDataItemDaoImpl(DaoContext *daoContext);

    qint64 nextLocalDataItemId() override;
    void insertOrReplaceLocalDataItem(const LocalDataItem &item) override;
    LocalDataItem selectLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    QList<LocalDataItem> selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType, int limit) override;
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    void deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType) override;

private:
    static LocalDataItem fromRow(SQLiteStatementWrapper *cursor);
    static QString triggerName(const QString &table, const QString &operation);

    // Every table but this one: the tables whose writes delete the snapshot.
    QStringList selectTableNames();
    void createTrigger(const QString &table, const QString &operation);
    void dropTrigger(const QString &table, const QString &operation);
    void createTriggers();
    void dropTriggers();

    // Held as a plain pointer with no destructor declared to release it, so the context must
    // outlive this object.
    DaoContext *m_daoContext;
};

} // namespace storage_impl
