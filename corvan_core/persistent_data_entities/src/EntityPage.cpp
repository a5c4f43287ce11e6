/*
 * Stores a page's bounds and digest as given; the digest is not recomputed here.
 */
#include "EntityPage.h"

EntityPage::EntityPage(qint64 firstEntityId, qint64 lastEntityId, const QByteArray &checksum)
    : m_firstEntityId(firstEntityId)
    , m_lastEntityId(lastEntityId)
    , m_checksum(checksum)
{
}
