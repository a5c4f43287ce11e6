#pragma once

#include "TextMessageUserReaction.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The users' reactions to a message, grouped by reaction text. Changed
// through setUserReaction, which keeps one entry per user, no empty group,
// each group oldest first and the largest group first. Decoding keeps what
// the blob holds.
class TextMessageUserReactions
{
public:
    using Group = QList<TextMessageUserReaction>;

    const QList<Group> &groups() const { return m_groups; }

    // Sets the user's reaction at the current time; an empty text, or the
    // text the user already chose, withdraws it. A negative user id
    // changes nothing.
    void setUserReaction(qint64 userId, const QString &reaction);
    // The same at the given time.
    void setUserReaction(qint64 userId, const QString &reaction, qint64 utcMillis);

    // All or nothing: a blob that cannot be read to the end of its declared
    // groups is logged and gives no reactions at all.
    static TextMessageUserReactions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    friend bool operator==(const TextMessageUserReactions &, const TextMessageUserReactions &) = default;

private:
    // Takes the user's first entry out of its group.
    std::optional<TextMessageUserReaction> takeUserReaction(qint64 userId);
    void normalize();

    QList<Group> m_groups;
};
