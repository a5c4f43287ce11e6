#include "UserSet.h"

#include "StringUtil.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool userIdLess(const User &user, qint64 userId)
{
    return user.userId() < userId;
}

// The code point at *at, a surrogate pair as one; *at moves past it.
char32_t userSetCodePoint(QStringView text, qsizetype *at)
{
    const QChar unit = text.at((*at)++);
    if (unit.isHighSurrogate() && *at < text.size() && text.at(*at).isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text.at((*at)++));
    return unit.unicode();
}

// A case-insensitive search that looks at each character of a text once
// (Knuth, Morris and Pratt over case-folded code points): Qt's compares up
// to the whole needle again at every position, and a display name of 64 KiB
// searched for 256 well-chosen characters cost 16 million comparisons.
// Simple case folding keeps every code point in its plane, so a match is as
// long as the needle.
class UserSetNeedle
{
public:
    explicit UserSetNeedle(QStringView needle) : m_size(needle.size())
    {
        for (qsizetype at = 0; at < needle.size();)
            m_folded.push_back(QChar::toCaseFolded(userSetCodePoint(needle, &at)));
        // m_fallback[i]: the longest proper border of the first i + 1.
        m_fallback.assign(m_folded.size(), 0);
        for (std::size_t i = 1, border = 0; i < m_folded.size(); ++i) {
            while (border > 0 && m_folded[i] != m_folded[border])
                border = m_fallback[border - 1];
            if (m_folded[i] == m_folded[border])
                ++border;
            m_fallback[i] = border;
        }
    }

    // Where the first match starts, in UTF-16 units; -1 for none.
    qsizetype indexIn(QStringView text) const
    {
        std::size_t matched = 0;
        for (qsizetype at = 0; at < text.size();) {
            const char32_t folded = QChar::toCaseFolded(userSetCodePoint(text, &at));
            while (matched > 0 && m_folded[matched] != folded)
                matched = m_fallback[matched - 1];
            if (m_folded[matched] == folded && ++matched == m_folded.size())
                return at - m_size;
        }
        return -1;
    }

private:
    std::vector<char32_t> m_folded;
    std::vector<std::size_t> m_fallback;
    qsizetype m_size;
};

} // namespace

UserSet::UserSet(const QList<User> &users)
{
    // Sorting (id, position) pairs instead of the users themselves moves a
    // few bytes per step instead of every member of a user.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(users.size());
    for (qsizetype i = 0; i < users.size(); ++i)
        order.emplace_back(users.at(i).userId(), i);
    std::sort(order.begin(), order.end());
    m_users.reserve(users.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || order[i].first != order[i - 1].first)
            m_users.append(users.at(order[i].second));
    }
}

QList<User>::const_iterator UserSet::lowerBound(qint64 userId) const
{
    return std::lower_bound(m_users.cbegin(), m_users.cend(), userId, userIdLess);
}

User UserSet::user(qint64 userId) const
{
    const auto it = lowerBound(userId);
    return it != m_users.cend() && it->userId() == userId ? *it : User();
}

void UserSet::insertOrUpdate(const User &user)
{
    // Appending in id order and changing the newest user need no search.
    if (m_users.isEmpty() || m_users.constLast().userId() < user.userId()) {
        m_users.append(user);
        return;
    }
    if (m_users.constLast().userId() == user.userId()) {
        m_users.last() = user;
        return;
    }
    const qsizetype index = lowerBound(user.userId()) - m_users.cbegin();
    if (m_users.at(index).userId() == user.userId())
        m_users[index] = user;
    else
        m_users.insert(index, user);
}

void UserSet::remove(qint64 userId)
{
    const auto it = lowerBound(userId);
    if (it != m_users.cend() && it->userId() == userId)
        m_users.removeAt(it - m_users.cbegin());
}

FlatSet<qint64> UserSet::userIds() const
{
    FlatSet<qint64> ids;
    for (const User &user : m_users)
        ids.insert(user.userId());
    return ids;
}

UserSet UserSet::usersWithAdminFlag(bool isAdmin) const
{
    UserSet result;
    for (const User &user : m_users) {
        if (user.isAdmin() == isAdmin)
            result.insertOrUpdate(user);
    }
    return result;
}

UserSet UserSet::usersByIds(const QList<qint64> &userIds) const
{
    // Sorted unique ids looked up by bisection: the same result as comparing
    // every user with every id, without the cost growing with their product.
    const FlatSet<qint64> wanted(userIds);
    UserSet result;
    for (qint64 userId : wanted.list()) {
        const auto it = lowerBound(userId);
        if (it != m_users.cend() && it->userId() == userId)
            result.m_users.append(*it);
    }
    return result;
}

QList<User> UserSet::search(const QList<User> &users, const QString &text, int maxCount)
{
    if (maxCount <= 0)
        return {};
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return {};
    const UserSetNeedle matcher(needle);
    QList<std::pair<qsizetype, qsizetype>> matches; // (match position, index in users)
    for (qsizetype i = 0; i < users.size(); ++i) {
        const User &user = users.at(i);
        qsizetype position = matcher.indexIn(user.userName());
        if (position < 0)
            position = matcher.indexIn(user.displayName());
        if (position >= 0)
            matches.append({position, i});
    }
    // Ties keep the order of the given list.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<User> result;
    const qsizetype count = std::min<qsizetype>(maxCount, matches.size());
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append(users.at(matches.at(i).second));
    return result;
}

void UserSet::clearPasswordHashes(QList<User> &users)
{
    for (User &user : users) {
        if (user.isNull()) {
            user = User();
            continue;
        }
        user = User(user.userId(), user.userName(), QString(), user.status(), user.isAdmin(), user.properties(),
                    user.createdUtcMillis(), user.lastModifiedUtcMillis());
    }
}

void UserSet::hidePersonalDetails(QList<User> &users, const QList<qint64> &exemptUserIds)
{
    const FlatSet<qint64> exempt(exemptUserIds);
    for (User &user : users) {
        if (exempt.contains(user.userId()))
            continue;
        if (user.isNull()) {
            user = User();
            continue;
        }
        const UserProperties &details = user.properties();
        UserProperties kept(QString(), QString(), QString(), QString(), QString(), QDate(), QString(), QString(),
                            QString(), QStringList(), QStringList(), QStringList(), QStringList(),
                            details.personalGlobalPermissions(), details.isUserForcedToChangeItsPassword(),
                            details.isUserFromDirectoryServer());
        kept.setEmailAddress(QString());
        user = User(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(), kept,
                    user.createdUtcMillis(), user.lastModifiedUtcMillis());
    }
}

QString UserSet::toString() const
{
    QStringList ids;
    ids.reserve(m_users.size());
    for (const User &user : m_users)
        ids.append(QString::number(user.userId()));
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserSet::toString")) + QLatin1Char('[')
           + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}
