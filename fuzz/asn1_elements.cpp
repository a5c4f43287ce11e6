// links: asn1 qtaux_core_base
// Feeds arbitrary bytes to the BER identifier, length and element-list
// decoders, walks every accepted list with every reader down to a bounded
// depth, and checks that whatever is accepted encodes back to its octets.
#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "Asn1Tag.h"
#include "FuzzSupport.h"

namespace {

// Levels 0 to 32 are walked, so deeply nested input cannot exhaust the stack.
constexpr int MaxDepth = 32;

void readEveryElement(const Asn1ArgList &list, int depth)
{
    QByteArray joined;
    // Tries one index before and one past the list, where element() must refuse.
    for (qint64 i = -1; i <= list.size(); ++i) {
        const bool inside = i >= 0 && i < list.size();
        QByteArray whole;
        QByteArray contents;
        check(list.element(i, true, &whole) == inside);
        check(list.element(i, false, &contents) == inside);
        if (!inside)
            continue;
        joined.append(whole);
        // Identifier and length take at least one octet each, so the contents are always a shorter
        // tail of the whole.
        check(whole.endsWith(contents) && contents.size() < whole.size());
        // Every accepted element is exactly identifier, length and contents.
        QByteArray header = whole;
        // Each take strips what it decoded: 04 02 61 62 becomes 02 61 62, then 61 62, with a
        // length of 2.
        check(!Asn1Tag::takeFromByteArray(&header).isNull());
        const Asn1Length length = Asn1Length::takeFromByteArray(&header);
        check(!length.isNull() && length.value() == header.size() && header == contents);

        int integer = 0;
        if (list.readInteger(i, &integer)) {
            Asn1ArgList again;
            again.appendInteger(integer);
            // Starts out different from integer in every bit, so a reader that succeeds without
            // writing is caught.
            int reread = ~integer;
            check(again.readInteger(0, &reread) && reread == integer);
            // Written afresh, the integer may need fewer octets than the input used, but not more.
            check(again.toByteArray().size() <= whole.size());
        }
        int enumerated = 0;
        // The two types have different tags, so one element cannot be read as both.
        if (list.readEnumerated(i, &enumerated))
            check(!list.readInteger(i, &integer));
        QByteArray octets;
        if (list.readOctetString(i, &octets)) {
            check(octets == contents);
            Asn1ArgList again;
            again.appendOctetString(octets);
            QByteArray reread;
            check(again.readOctetString(0, &reread) && reread == octets);
        }
        QString text;
        list.readOctetString(i, &text);

        Asn1ArgList inner;
        const bool sequence = list.readSequence(i, &inner);
        if (sequence) {
            check(inner.toByteArray() == contents);
            Asn1ArgList again;
            again.appendSequence(inner);
            QByteArray rebuilt;
            check(again.element(0, false, &rebuilt) && rebuilt == contents);
        }
        const bool set = list.readSet(i, &inner);
        check(!(sequence && set));
        if ((sequence || set) && depth < MaxDepth)
            readEveryElement(inner, depth + 1);
    }
    // The elements leave no gap between them and no octet over.
    check(joined == list.toByteArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    QByteArray rest = input;
    const Asn1Tag tag = Asn1Tag::takeFromByteArray(&rest);
    if (tag.isNull()) {
        // A refused decode must not use up any input.
        check(rest == input);
    } else {
        const QByteArray identifier = tag.toByteArray();
        check(!identifier.isEmpty() && input.startsWith(identifier));
        check(rest == input.mid(identifier.size()));
    }

    rest = input;
    const Asn1Length length = Asn1Length::fromByteArray(input);
    // Both length decoders must agree, on refused input too.
    check(Asn1Length::takeFromByteArray(&rest).value() == length.value());
    if (length.isNull()) {
        check(rest == input && length.toByteArray().isEmpty());
    } else {
        const QByteArray octets = length.toByteArray();
        check(input.startsWith(octets) && rest == input.mid(octets.size()));
    }

    Asn1ArgList list;
    if (Asn1ArgList::fromByteArray(input, &list)) {
        check(list.toByteArray() == input);
        // An element takes at least two octets, identifier and length, so 5 octets hold 2 elements
        // at most.
        check(list.size() <= input.size() / 2);
        readEveryElement(list, 0);
    } else {
        // A refused input must leave nothing half-built behind.
        check(list.size() == 0 && list.toByteArray().isEmpty());
    }
    return 0;
}
