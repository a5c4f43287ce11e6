#pragma once

#include <QString>

// One user's reaction to a message. The default entry stands for "none": a
// null text and user id -1, so it is not valid.
class TextMessageUserReaction
{
public:
    TextMessageUserReaction() = default;
    TextMessageUserReaction(const QString &reaction, qint64 userId, qint64 utcMillis);

    const QString &reaction() const { return m_reaction; }
    qint64 userId() const { return m_userId; }
    qint64 utcMillis() const { return m_utcMillis; }

    bool isValid() const { return !m_reaction.isNull() && m_userId >= 0; }

    // Any two invalid entries are equal.
    friend bool operator==(const TextMessageUserReaction &a, const TextMessageUserReaction &b);

private:
    QString m_reaction;
    qint64 m_userId = -1;
    qint64 m_utcMillis = 0;
};
