#pragma once

#include <QStringList>

class Storage;

namespace storage_cache_impl {

// Asks a caching storage and the storage under it the same reads, table by
// table, and names each answer in which they differ: what the cache holds
// against a fresh read of the tables.
class StorageCacheConsistencyCheck
{
public:
    StorageCacheConsistencyCheck(Storage *cached, Storage *stored);

    // Empty when every answer agrees.
    QStringList differences();

private:
    void compare(const QString &what, const QString &cached, const QString &stored);
    void compareUsersRoomsAndRelations();
    void compareTextMessages();
    void compareAttachmentsAndTasks();
    void compareUserPicturesAndServerProperties();

    Storage *m_cached;
    Storage *m_stored;
    QStringList m_differences;
};

} // namespace storage_cache_impl
