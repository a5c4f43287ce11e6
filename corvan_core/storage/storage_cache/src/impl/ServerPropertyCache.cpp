/*
 * Remembers server properties by the integer value of their type and asks the dao only for a type
 * not yet in the hash. A write goes to the dao first and then empties the hash, so the next read
 * of a type fetches it again. Writes that bypass this object stay unseen until clear() or a write
 * through it.
 */
#include "ServerPropertyCache.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace storage_cache_impl {

ServerPropertyCache::ServerPropertyCache(ServerPropertyDao *dao)
    : m_dao(dao)
{
}

void ServerPropertyCache::insertOrReplaceServerProperty(const ServerProperty &serverProperty)
{
    m_dao->insertOrReplaceServerProperty(serverProperty);
    m_hash.clear();
}

ServerProperty ServerPropertyCache::selectServerPropertyByType(const ServerPropertyType &type)
{
    const auto remembered = m_hash.constFind(type.toInt());
    // Being in the hash decides a hit, not the value, so a property without a row is also asked
    // for only once.
    if (remembered != m_hash.cend())
        return *remembered;
    const ServerProperty property = m_dao->selectServerPropertyByType(type);
    m_hash.insert(type.toInt(), property);
    return property;
}

void ServerPropertyCache::clear()
{
    m_hash.clear();
}

QString ServerPropertyCache::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(
        QStringLiteral("storage_cache_impl::ServerPropertyCache::toString")));
    builder.add(QStringLiteral("m_hash.size()"), QString::number(m_hash.size()));
    return builder.toString();
}

} // namespace storage_cache_impl
