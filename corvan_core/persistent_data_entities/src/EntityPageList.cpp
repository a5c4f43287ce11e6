/*
 * Combines page digests into one list digest and formats the pages for logs. Page bounds are not
 * hashed here, as the digests from toEntityPageList already cover the ids.
 */
#include "EntityPageList.h"

#include "StringUtil.h"

#include <QCryptographicHash>
#include <QStringList>

EntityPageList::EntityPageList(const QList<EntityPage> &pages)
    : m_pages(pages)
{
}

QByteArray EntityPageList::checksum() const
{
    // Page order matters: the same pages in another order give another result. An empty list gives
    // the SHA-1 of no input, not an empty array.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const EntityPage &page : m_pages)
        hash.addData(page.checksum());
    return hash.result();
}

QString EntityPageList::toString() const
{
    QStringList pages;
    pages.reserve(m_pages.size());
    for (const EntityPage &page : m_pages)
        pages.append(QLatin1Char('{') + QString::number(page.firstEntityId()) + QLatin1Char('-')
                     + QString::number(page.lastEntityId()) + QLatin1Char(':')
                     + QString::fromLatin1(page.checksum().toHex()) + QLatin1Char('}'));
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("EntityPageList::toString")) + QLatin1Char('[')
           + pages.join(QStringLiteral(", ")) + QLatin1Char(']');
}
