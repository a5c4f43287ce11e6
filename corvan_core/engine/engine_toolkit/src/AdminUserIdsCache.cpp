/*
 * Holds one optional set of ids that is thrown away as a whole, not patched, when an engine signal
 * puts it in doubt. The constructor connects those signals, and the next adminUserIds() call fills
 * the set again.
 */
#include "AdminUserIdsCache.h"

#include "Engine.h"
#include "UserEngine.h"
#include "UserUpdatedEngineEvent.h"

AdminUserIdsCache::AdminUserIdsCache(Engine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    connect(engine, &Engine::engineEvent, this, &AdminUserIdsCache::onEngineEvent);
    // A turn whose COMMIT failed may have been rolled back, and an
    // administrator flag read from it with it.
    connect(engine, &Engine::writeTransactionStored, this, [this](qint64, bool isStored) {
        if (!isStored)
            m_adminUserIds.reset();
    });
    connect(engine, &Engine::engineEventsDropped, this, &AdminUserIdsCache::drop);
}

FlatSet<qint64> AdminUserIdsCache::adminUserIds()
{
    // An unset optional means "not read yet"; an empty set is a valid cached answer and does not
    // cause another read.
    if (!m_adminUserIds)
        m_adminUserIds = m_engine->userEngine()->allUsers().usersWithAdminFlag(true).userIds();
    return *m_adminUserIds;
}

void AdminUserIdsCache::onEngineEvent(const EngineEvent &event)
{
    switch (event.type().value()) {
    case EngineEventType::UserCreated:
    case EngineEventType::UserDeleted:
        m_adminUserIds.reset();
        break;
    case EngineEventType::UserUpdated: {
        const auto &updated = static_cast<const UserUpdatedEngineEvent &>(event);
        // Updates that leave the flag alone, such as a changed name, keep the cached set.
        if (updated.user().isAdmin() != updated.oldUser().isAdmin())
            m_adminUserIds.reset();
        break;
    }
    default:
        break;
    }
}
