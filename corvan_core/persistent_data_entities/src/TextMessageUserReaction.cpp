#include "TextMessageUserReaction.h"

TextMessageUserReaction::TextMessageUserReaction(const QString &reaction, qint64 userId, qint64 utcMillis)
    : m_reaction(reaction)
    , m_userId(userId)
    , m_utcMillis(utcMillis)
{
}

bool operator==(const TextMessageUserReaction &a, const TextMessageUserReaction &b)
{
    if (!a.isValid() && !b.isValid())
        return true;
    return a.m_reaction == b.m_reaction && a.m_userId == b.m_userId && a.m_utcMillis == b.m_utcMillis;
}
