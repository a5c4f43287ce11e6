#pragma once

#include "FlatSet.h"
#include "User.h"

#include <QList>
#include <QString>

// Users sorted by ascending id, no two with the same id, found by bisection.
class UserSet
{
public:
    UserSet() = default;
    // Sorts by id and keeps one user per id.
    UserSet(const QList<User> &users);

    const QList<User> &users() const { return m_users; }
    qsizetype size() const { return m_users.size(); }
    bool isEmpty() const { return m_users.isEmpty(); }

    // The user with that id, or the null User.
    User user(qint64 userId) const;
    // Replaces the user with the same id, or inserts it in id order.
    void insertOrUpdate(const User &user);
    void remove(qint64 userId);

    FlatSet<qint64> userIds() const;
    UserSet usersWithAdminFlag(bool isAdmin) const;
    // The users whose id occurs in the list, each once, in id order.
    UserSet usersByIds(const QList<qint64> &userIds) const;

    // Users whose user name, else display name, contains the trimmed text
    // (case-insensitive), earliest match first, at most maxCount of them.
    static QList<User> search(const QList<User> &users, const QString &text, int maxCount);
    static void clearPasswordHashes(QList<User> &users);
    // Strips the personal profile details of every user not in exemptUserIds.
    static void hidePersonalDetails(QList<User> &users, const QList<qint64> &exemptUserIds);

    QString toString() const;

private:
    QList<User>::const_iterator lowerBound(qint64 userId) const;

    QList<User> m_users;
};
