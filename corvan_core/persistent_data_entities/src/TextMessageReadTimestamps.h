#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Who has read a message and when: user id to UTC milliseconds, in
// ascending user id.
class TextMessageReadTimestamps
{
public:
    using ConstIterator = QMap<qint64, qint64>::const_iterator;

    // Inserts the user's time or replaces it.
    void insert(qint64 userId, qint64 utcMillis) { m_utcMillisByUserId.insert(userId, utcMillis); }
    void clear() { m_utcMillisByUserId.clear(); }
    bool contains(qint64 userId) const { return m_utcMillisByUserId.contains(userId); }
    // The user's time, or defaultValue when the user has not read the message.
    qint64 value(qint64 userId, qint64 defaultValue = 0) const
    {
        return m_utcMillisByUserId.value(userId, defaultValue);
    }
    qsizetype size() const { return m_utcMillisByUserId.size(); }
    bool isEmpty() const { return m_utcMillisByUserId.isEmpty(); }
    ConstIterator begin() const { return m_utcMillisByUserId.cbegin(); }
    ConstIterator end() const { return m_utcMillisByUserId.cend(); }

    // Raw 16-byte records (user id, time), both little-endian, no count and
    // no tags. A trailing part of a record is ignored.
    static TextMessageReadTimestamps fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

    friend bool operator==(const TextMessageReadTimestamps &, const TextMessageReadTimestamps &) = default;

private:
    QMap<qint64, qint64> m_utcMillisByUserId;
};
