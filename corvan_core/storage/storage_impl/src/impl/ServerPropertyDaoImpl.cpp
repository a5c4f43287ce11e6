/*
 * Stores server properties as opaque blobs in the SQLite table SERVER_PROPERTY, keyed by type.
 * Since the type is the primary key, there is at most one property of a type, and writing it again
 * replaces the earlier data. Reading rebuilds the property from the stored type number and the
 * blob.
 */
#include "ServerPropertyDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

namespace server_property_dao_sql {
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)";
constexpr SqlText InsertOrReplace{"INSERT OR REPLACE INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)"};
constexpr SqlText SelectByType{"SELECT * FROM SERVER_PROPERTY WHERE TYPE = ?"};
} // namespace server_property_dao_sql

namespace storage_impl {

ServerPropertyDaoImpl::ServerPropertyDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(server_property_dao_sql::CreateTable));
}

void ServerPropertyDaoImpl::insertOrReplaceServerProperty(const ServerProperty &serverProperty)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(server_property_dao_sql::InsertOrReplace));
    cursor.bind(serverProperty.type().toInt());
    cursor.bind(serverProperty.data());
    cursor.exec();
}

ServerProperty ServerPropertyDaoImpl::selectServerPropertyByType(const ServerPropertyType &type)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(server_property_dao_sql::SelectByType));
    cursor.bind(type.toInt());
    // A type that was never stored gives a default-constructed ServerProperty.
    if (!cursor.nextRow())
        return ServerProperty();
    // The type is the first column of SELECT * and the data the second; they have to be read in
    // that order.
    const ServerPropertyType storedType = ServerPropertyType::fromInt(cursor.columnInt());
    const QByteArray data = cursor.columnByteArray();
    return ServerProperty::fromTypeAndData(storedType, data);
}

} // namespace storage_impl
