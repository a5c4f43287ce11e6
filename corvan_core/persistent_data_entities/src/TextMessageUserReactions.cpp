#include "TextMessageUserReactions.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace {

bool earlier(const TextMessageUserReaction &a, const TextMessageUserReaction &b)
{
    return a.utcMillis() < b.utcMillis();
}

} // namespace

void TextMessageUserReactions::setUserReaction(qint64 userId, const QString &reaction)
{
    setUserReaction(userId, reaction, QDateTime::currentMSecsSinceEpoch());
}

void TextMessageUserReactions::setUserReaction(qint64 userId, const QString &reaction, qint64 utcMillis)
{
    if (userId < 0)
        return;
    const std::optional<TextMessageUserReaction> previous = takeUserReaction(userId);
    if (reaction.isEmpty()) {
        if (previous)
            normalize();
        return;
    }
    // Choosing the same reaction again toggles it off.
    if (previous && previous->isValid() && previous->reaction() == reaction) {
        normalize();
        return;
    }

    const TextMessageUserReaction entry(reaction, userId, utcMillis);
    const auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group &candidate) {
        return !candidate.isEmpty() && candidate.constFirst().reaction() == reaction;
    });
    if (group == m_groups.end()) {
        m_groups.append(Group{entry});
    } else {
        // A decoded blob may hold the user more than once.
        group->removeIf([&](const TextMessageUserReaction &other) { return other.userId() == userId; });
        group->insert(std::lower_bound(group->cbegin(), group->cend(), entry, earlier) - group->cbegin(), entry);
    }
    normalize();
}

std::optional<TextMessageUserReaction> TextMessageUserReactions::takeUserReaction(qint64 userId)
{
    for (Group &group : m_groups) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            if (group.at(i).userId() == userId)
                return group.takeAt(i);
        }
    }
    return std::nullopt;
}

void TextMessageUserReactions::normalize()
{
    m_groups.removeIf([](const Group &group) { return group.isEmpty(); });
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const Group &a, const Group &b) { return a.size() > b.size(); });
}

TextMessageUserReactions TextMessageUserReactions::fromByteArray(const QByteArray &bytes)
{
    TextMessageUserReactions result;
    if (bytes.isEmpty())
        return result;
    ArgReader reader(bytes);
    // Counts come from the blob: every pass reads at least one item, so a
    // count beyond the items present ends at the first failed read and
    // nothing is reserved by it.
    const qint32 groupCount = reader.readInt32();
    for (qint32 g = 0; g < groupCount && !reader.hasError(); ++g) {
        const QString reaction = reader.readString();
        const qint32 entryCount = reader.readInt32();
        if (reader.hasError())
            break;
        Group group;
        for (qint32 e = 0; e < entryCount; ++e) {
            const qint64 userId = reader.readInt64();
            const qint64 utcMillis = reader.readInt64();
            if (reader.hasError())
                break;
            group.append(TextMessageUserReaction(reaction, userId, utcMillis));
        }
        if (reader.hasError())
            break;
        group.removeIf([](const TextMessageUserReaction &entry) { return !entry.isValid(); });
        std::stable_sort(group.begin(), group.end(), earlier);
        result.m_groups.append(group);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return TextMessageUserReactions();
    }
    return result;
}

QByteArray TextMessageUserReactions::toByteArray() const
{
    if (m_groups.isEmpty())
        return QByteArray();
    ArgList args;
    args.appendInt32(static_cast<qint32>(m_groups.size()));
    for (const Group &group : m_groups) {
        args.appendString(group.isEmpty() ? QString() : group.constFirst().reaction());
        args.appendInt32(static_cast<qint32>(group.size()));
        for (const TextMessageUserReaction &entry : group) {
            args.appendInt64(entry.userId());
            args.appendInt64(entry.utcMillis());
        }
    }
    return args.bytes();
}
