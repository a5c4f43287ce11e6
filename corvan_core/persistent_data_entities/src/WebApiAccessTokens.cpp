/*
 * Keeps token records in a map by user id, beside a hash that leads from a token's digest back to
 * its user. insert and remove change both containers together, so that a replaced or removed token
 * can no longer be found by its digest. Only the records are saved; reading a blob passes each one
 * through insert, which builds the hash anew.
 */
#include "WebApiAccessTokens.h"

#include "ArgList.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

bool WebApiAccessTokens::fromByteArray(const QByteArray &bytes, WebApiAccessTokens *target)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Wrong args";
        return false;
    }
    // Filled separately, so a failure halfway through the list leaves target as it was.
    WebApiAccessTokens result;
    for (qint64 i = 0; i < args.size(); ++i) {
        QByteArray tokenBytes;
        if (!args.getByteArray(i, &tokenBytes)) {
            qCritical() << "Wrong args";
            return false;
        }
        // A null token is skipped here because the token reader has already logged it, and insert
        // would log it a second time. If two records name one user, the later one wins.
        const WebApiAccessToken token = WebApiAccessToken::fromByteArray(tokenBytes);
        if (!token.isNull())
            result.insert(token);
    }
    *target = result;
    return true;
}

WebApiAccessTokens WebApiAccessTokens::fromByteArrayOrEmpty(const QByteArray &bytes)
{
    WebApiAccessTokens result;
    // The result can be ignored: on failure nothing is assigned, so the set stays empty.
    fromByteArray(bytes, &result);
    return result;
}

QByteArray WebApiAccessTokens::toByteArray() const
{
    ArgList args;
    // Records are written in ascending user id order. None of them is null, because insert refuses
    // null tokens.
    for (const WebApiAccessToken &token : m_userIdToTokenMap)
        args.appendByteArray(token.toByteArray());
    return args.bytes();
}

void WebApiAccessTokens::insert(const WebApiAccessToken &token)
{
    if (token.isNull()) {
        qCritical() << "token.isNull()";
        return;
    }
    // If user 5 holds digest A and receives digest B, the entry for A is erased and B then leads
    // to 5. The erase has to come before the inserts below: when the digest is unchanged, erasing
    // afterwards would drop the fresh entry.
    const auto previous = m_userIdToTokenMap.constFind(token.userId());
    if (previous != m_userIdToTokenMap.cend()) {
        // A renewed token must end the old one. The old digest is dropped only
        // while it still names this user, never another user's entry.
        const auto oldEntry = m_tokenHashToUserIdHash.constFind(previous->tokenHash());
        if (oldEntry != m_tokenHashToUserIdHash.cend() && oldEntry.value() == token.userId())
            m_tokenHashToUserIdHash.erase(oldEntry);
    }
    m_userIdToTokenMap.insert(token.userId(), token);
    m_tokenHashToUserIdHash.insert(token.tokenHash(), token.userId());
}

bool WebApiAccessTokens::remove(qint64 userId)
{
    const auto token = m_userIdToTokenMap.constFind(userId);
    if (token == m_userIdToTokenMap.cend())
        return false;
    // The digest is taken from the record, so this lookup must precede the erase of the record. An
    // entry that meanwhile leads to another user is left alone.
    const auto entry = m_tokenHashToUserIdHash.constFind(token->tokenHash());
    if (entry != m_tokenHashToUserIdHash.cend() && entry.value() == userId)
        m_tokenHashToUserIdHash.erase(entry);
    m_userIdToTokenMap.erase(token);
    return true;
}

qint64 WebApiAccessTokens::userIdByTokenHash(const QByteArray &tokenHash) const
{
    return m_tokenHashToUserIdHash.value(tokenHash, -1);
}

QString WebApiAccessTokens::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("WebApiAccessTokens::toString")));
    builder.add(QStringLiteral("m_userIdToTokenMap.size()"), QString::number(m_userIdToTokenMap.size()));
    return builder.toString();
}
