#pragma once

#include <QByteArray>

// One page of (id, last-modified time) pairs: its first and last id and the
// SHA-1 digest of its pairs. No null state.
class EntityPage
{
public:
    EntityPage() = default;
    EntityPage(qint64 firstEntityId, qint64 lastEntityId, const QByteArray &checksum);

    qint64 firstEntityId() const { return m_firstEntityId; }
    qint64 lastEntityId() const { return m_lastEntityId; }
    const QByteArray &checksum() const { return m_checksum; }

private:
    qint64 m_firstEntityId = 0;
    qint64 m_lastEntityId = 0;
    QByteArray m_checksum;
};
