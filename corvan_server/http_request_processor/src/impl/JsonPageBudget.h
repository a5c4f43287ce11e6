#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace http_request_processor_impl {

// The room one page of a listing answer has, counted as the items come out
// in the answer's indented JSON: 8 MiB, the largest frame a binary peer
// accepts, so a web page never grows past what one binary page could be
// sent in, whatever escaping does to the texts. Escaping is what the
// binary road's budget cannot see: a control character is one byte there
// and six here. A page is filled from the item it would drop last, and its
// first item is always taken, so that paging never stops at one too large.
class JsonPageBudget
{
public:
    static constexpr qint64 MaxBytes = 8 * 1024 * 1024;
    // What the answer's own members around the list may take.
    static constexpr qint64 EnvelopeBytes = 4096;

    // The items sit at this depth of the answer: 2 for the objects of a
    // list under the answer's top-level object.
    explicit JsonPageBudget(int depth);

    // The bytes of the item in the answer at this depth, counted, not
    // written out: a page's items are measured before it is known which of
    // them go out.
    qint64 bytesOf(const QJsonObject &item) const;
    // Whether an item of that many bytes fits into a page of its own.
    static bool fitsAlone(qint64 bytes) { return bytes <= MaxBytes - EnvelopeBytes; }

    // Counts an item of that many bytes and answers true when it fits into
    // what is left, or when it is the first; counts nothing and answers
    // false otherwise.
    bool take(qint64 bytes);

    // Appends the item to the list when take lets it in; the answer of a
    // list without paging then holds the items that fit, as the binary
    // road's answers hold the records that fit into one frame.
    bool append(QJsonArray *list, const QJsonObject &item);

    int depth() const { return m_depth; }
    qint64 takenBytes() const { return m_takenBytes; }

private:
    const int m_depth;
    qint64 m_takenBytes = 0;
    bool m_isEmpty = true;
};

} // namespace http_request_processor_impl
