#pragma once

#include "EntityPage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Pages in ascending id order, as a map was cut into them.
class EntityPageList
{
public:
    EntityPageList() = default;
    EntityPageList(const QList<EntityPage> &pages);

    const QList<EntityPage> &pages() const { return m_pages; }
    qsizetype size() const { return m_pages.size(); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    void append(const EntityPage &page) { m_pages.append(page); }

    // SHA-1 over the page checksums in list order: one value a client
    // compares to learn whether anything changed.
    QByteArray checksum() const;

    QString toString() const;

private:
    QList<EntityPage> m_pages;
};
