#pragma once

#include <QList>

namespace initial_data_filler_impl {

// Hands out its items in order, again and again; the default item when empty.
template<typename T>
class CyclicList
{
public:
    CyclicList() = default;
    explicit CyclicList(const QList<T> &list)
        : m_list(list)
    {
    }

    bool isEmpty() const { return m_list.isEmpty(); }
    qsizetype size() const { return m_list.size(); }

    T next()
    {
        if (m_list.isEmpty())
            return T();
        if (m_cursor < 0 || m_cursor >= m_list.size())
            m_cursor = 0;
        return m_list.at(m_cursor++);
    }

private:
    QList<T> m_list;
    qsizetype m_cursor = 0;
};

} // namespace initial_data_filler_impl
