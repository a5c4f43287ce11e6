#pragma once

#include <QHash>

#include <functional>
#include <map>

namespace storage_cache_impl {

// Values by 64-bit id, at most a given number of them; the one used least
// recently leaves first. A miss loads through the loader; a null value is
// returned but not kept, so a row written later is found.
template<typename Value>
class LruHash
{
public:
    using Loader = std::function<Value(qint64 id)>;

    LruHash(qsizetype capacity, Loader loader)
        : m_capacity(capacity)
        , m_loader(std::move(loader))
    {
    }

    Value value(qint64 id)
    {
        if (const Value *kept = find(id))
            return *kept;
        const Value loaded = m_loader(id);
        if (!loaded.isNull())
            insert(id, loaded);
        return loaded;
    }

    // The value kept for the id, now the most recently used, without a
    // load; null when none is kept. Valid until the next change.
    const Value *find(qint64 id)
    {
        const auto node = m_nodes.find(id);
        if (node == m_nodes.end())
            return nullptr;
        m_idsBySequence.erase(node->sequence);
        node->sequence = s_sequence++;
        m_idsBySequence.emplace_hint(m_idsBySequence.end(), node->sequence, id);
        return &node->value;
    }

    // As the most recently used value, in place of any earlier one.
    void insert(qint64 id, const Value &value)
    {
        remove(id);
        const quint64 sequence = s_sequence++;
        m_nodes.insert(id, Node{value, sequence});
        m_idsBySequence.emplace_hint(m_idsBySequence.end(), sequence, id);
        trim();
    }

    // The values of the ids that have one, in the order asked.
    QList<Value> values(const QList<qint64> &ids)
    {
        QList<Value> found;
        for (qint64 id : ids) {
            Value value = this->value(id);
            if (!value.isNull())
                found.append(std::move(value));
        }
        return found;
    }

    bool contains(qint64 id) const { return m_nodes.contains(id); }

    void remove(qint64 id)
    {
        const auto node = m_nodes.constFind(id);
        if (node == m_nodes.cend())
            return;
        m_idsBySequence.erase(node->sequence);
        m_nodes.erase(node);
    }

    void clear()
    {
        m_nodes.clear();
        m_idsBySequence.clear();
    }

    qsizetype size() const { return m_nodes.size(); }

private:
    struct Node
    {
        Value value;
        quint64 sequence;
    };

    void trim()
    {
        while (m_nodes.size() > m_capacity) {
            const auto oldest = m_idsBySequence.begin();
            m_nodes.remove(oldest->second);
            m_idsBySequence.erase(oldest);
        }
    }

    // One counter per value type for the whole process: the sequence says
    // which use came last, whichever instance it went to.
    static inline quint64 s_sequence = 0;

    qsizetype m_capacity;
    Loader m_loader;
    QHash<qint64, Node> m_nodes;
    std::map<quint64, qint64> m_idsBySequence;
};

} // namespace storage_cache_impl
