/*
 * Rewrites a message body in one pass over its mentions: the text between them is copied with its
 * escapes undone, and a mention becomes a name when the room knows the user.
 */
#include "MentionResolver.h"

#include "Engine.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QRegularExpression>

namespace {
QString unescapedAtSigns(QString text)
{
    return text.replace(QLatin1String("@@"), QLatin1String("@"));
}
} // namespace

QString MentionResolver::replaceMentions(const QString &text) const
{
    static const QRegularExpression mention(QStringLiteral("(@+)user#(\\d+)"));
    QString result;
    qsizetype last = 0;
    for (auto it = mention.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // An even run of at signs is an escaped mention: it stays as text.
        if (match.capturedLength(1) % 2 == 0)
            continue;
        bool ok = false;
        const qint64 userId = match.captured(2).toLongLong(&ok);
        // An id too large for qint64 stays as text: last is not moved, so the next copied piece
        // picks it up.
        if (!ok)
            continue;
        // The last at sign of the run belongs to the mention and stays before the name:
        // "@@@user#7" gives "@@" and then the name.
        result += unescapedAtSigns(text.mid(last, match.capturedEnd(1) - last));
        const User user = isKnownInRoom(userId) ? m_engine->userEngine()->findUserByUserId(userId) : User();
        result += user.isNull() ? QLatin1String("unknown") + match.captured(2) : user.userName();
        last = match.capturedEnd(0);
    }
    result += unescapedAtSigns(text.mid(last));
    return result;
}

bool MentionResolver::isKnownInRoom(qint64 userId) const
{
    // The authors of the room's messages are fetched only when no membership is found.
    return !m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, m_roomId).isNull()
           || m_engine->textMessageEngine()->textMessageUserIdsByRoomId(m_roomId).contains(userId);
}
