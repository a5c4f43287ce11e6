/*
 * Keeps a set in one sorted list: constructors normalize whatever they get, and insert and remove
 * preserve the order that bisection relies on. Callers can read the list but not change it through
 * list().
 */
#pragma once

#include <QList>

#include <algorithm>
#include <initializer_list>

// Sorted list of values without duplicates, searched by bisection. Elements
// need operator< and operator== (enumeration classes compare by their number).
template<typename T>
class FlatSet
{
public:
    FlatSet() = default;
    FlatSet(const QList<T> &list) : m_list(list) { normalize(); }
    FlatSet(std::initializer_list<T> values) : m_list(values) { normalize(); }

    void insert(const T &value)
    {
        // Appending covers ascending input without a search. It also ensures that the search below
        // finds an element, so its result can be dereferenced.
        if (m_list.isEmpty() || m_list.constLast() < value) {
            m_list.append(value);
            return;
        }
        const auto it = std::lower_bound(m_list.cbegin(), m_list.cend(), value);
        if (!(*it == value))
            m_list.insert(it - m_list.cbegin(), value);
    }

    bool remove(const T &value)
    {
        const auto it = std::lower_bound(m_list.cbegin(), m_list.cend(), value);
        // lower_bound gives the first element not less than the value, which may be a larger one.
        if (it == m_list.cend() || !(*it == value))
            return false;
        m_list.removeAt(it - m_list.cbegin());
        return true;
    }

    bool contains(const T &value) const
    {
        return std::binary_search(m_list.cbegin(), m_list.cend(), value);
    }

    const QList<T> &list() const { return m_list; }

    friend bool operator==(const FlatSet &a, const FlatSet &b) { return a.m_list == b.m_list; }

private:
    void normalize()
    {
        // std::unique drops only adjacent duplicates, so sorting comes first: 3, 1, 3 becomes 1,
        // 3.
        std::sort(m_list.begin(), m_list.end());
        m_list.erase(std::unique(m_list.begin(), m_list.end()), m_list.end());
    }

    QList<T> m_list;
};
