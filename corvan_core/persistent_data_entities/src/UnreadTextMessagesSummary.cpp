#include "UnreadTextMessagesSummary.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

UnreadTextMessagesSummary::UnreadTextMessagesSummary(qint64 userId,
                                                     const QMap<qint64, FlatSet<qint64>> &unreadTextMessageIdsByRoomId)
    : m_isNull(false)
    , m_userId(userId)
    , m_unreadTextMessageIdsByRoomId(unreadTextMessageIdsByRoomId)
{
}

qint32 UnreadTextMessagesSummary::unreadCountInRoom(qint64 roomId) const
{
    const auto entry = m_unreadTextMessageIdsByRoomId.constFind(roomId);
    if (entry == m_unreadTextMessageIdsByRoomId.cend())
        return 0;
    return static_cast<qint32>(entry->list().size());
}

UnreadTextMessagesSummary UnreadTextMessagesSummary::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return UnreadTextMessagesSummary();
    ArgReader reader(bytes);
    const qint64 userId = reader.readInt64();
    QMap<qint64, FlatSet<qint64>> unreadTextMessageIdsByRoomId;
    while (reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const FlatSet<qint64> textMessageIds(reader.readInt64List());
        if (reader.hasError())
            break;
        unreadTextMessageIdsByRoomId.insert(roomId, textMessageIds);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return UnreadTextMessagesSummary();
    }
    return UnreadTextMessagesSummary(userId, unreadTextMessageIdsByRoomId);
}

QByteArray UnreadTextMessagesSummary::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendInt64(m_userId);
    for (auto it = m_unreadTextMessageIdsByRoomId.cbegin(); it != m_unreadTextMessageIdsByRoomId.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt64List(it.value().list());
    }
    return args.bytes();
}
