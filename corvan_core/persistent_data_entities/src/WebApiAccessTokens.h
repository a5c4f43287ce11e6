#pragma once

#include "WebApiAccessToken.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// The web-API token records, at most one per user, with a lookup from a
// token's digest to its user. No null state.
class WebApiAccessTokens
{
public:
    // Fills target and returns true when the blob is a list of byte arrays;
    // tokens that cannot be read are dropped (each logged by the token
    // reader). Otherwise logs once and leaves target as it was.
    static bool fromByteArray(const QByteArray &bytes, WebApiAccessTokens *target);
    // The empty set where the blob cannot be read.
    static WebApiAccessTokens fromByteArrayOrEmpty(const QByteArray &bytes);
    QByteArray toByteArray() const;

    // Makes the token the user's only one: the digest of a token it replaces
    // no longer finds the user. A null token is logged and ignored.
    void insert(const WebApiAccessToken &token);
    // Drops the user's token, its digest with it; false when he had none.
    bool remove(qint64 userId);
    // -1 when no record has this digest.
    qint64 userIdByTokenHash(const QByteArray &tokenHash) const;

    const QMap<qint64, WebApiAccessToken> &userIdToTokenMap() const { return m_userIdToTokenMap; }
    const QHash<QByteArray, qint64> &tokenHashToUserIdHash() const { return m_tokenHashToUserIdHash; }

    // Shows only the number of records.
    QString toString() const;

private:
    QMap<qint64, WebApiAccessToken> m_userIdToTokenMap;
    QHash<QByteArray, qint64> m_tokenHashToUserIdHash;
};
