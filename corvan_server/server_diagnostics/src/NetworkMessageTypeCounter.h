#pragma once

#include <QtGlobal>

// How many messages of one type were processed in a period and how long
// they took together.
class NetworkMessageTypeCounter
{
public:
    explicit NetworkMessageTypeCounter(int type) : m_type(type) {}

    void add(qint64 nanoseconds)
    {
        ++m_count;
        m_totalNanoseconds += nanoseconds;
    }

    int type() const { return m_type; }
    qint64 count() const { return m_count; }
    qint64 totalNanoseconds() const { return m_totalNanoseconds; }
    qint64 totalMilliseconds() const { return m_totalNanoseconds / 1000000; }

private:
    int m_type;
    qint64 m_count = 0;
    qint64 m_totalNanoseconds = 0;
};
