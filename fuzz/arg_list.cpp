// links: qtaux_core_base
// Feeds arbitrary bytes to the value-list parser, the sequential reader and
// the keyed map, and checks that whatever is accepted reads back unchanged.
#include "ArgList.h"
#include "ArgMap.h"
#include "ArgReader.h"
#include "FuzzSupport.h"

namespace {

// Calls the getters below on each index from -1 to size(), so one step outside the list at either
// end is tried too. The values are not looked at: a getter only has to cope with an item of
// another type. Accepted nested lists get the same treatment.
void readEveryItem(const ArgList &list)
{
    for (qint64 i = -1; i <= list.size(); ++i) {
        bool b;
        qint8 i8;
        qint16 i16;
        quint16 u16;
        qint32 i32;
        quint32 u32;
        qint64 i64;
        double d;
        QList<qint8> i8s;
        QList<qint16> i16s;
        QList<quint16> u16s;
        QList<qint64> i64s;
        ArgList nested;
        QByteArray bytes;
        QString string;
        QStringList strings;
        QSize size;
        list.getBool(i, &b);
        list.getInt8(i, &i8);
        list.getInt16(i, &i16);
        list.getUInt16(i, &u16);
        list.getInt32(i, &i32);
        list.getUInt32(i, &u32);
        list.getInt64(i, &i64);
        list.getDouble(i, &d);
        list.getInt8List(i, &i8s);
        list.getInt16List(i, &i16s);
        list.getUInt16List(i, &u16s);
        list.getInt64List(i, &i64s);
        if (list.getArgList(i, &nested))
            readEveryItem(nested);
        list.getByteArray(i, &bytes);
        list.getString(i, &string);
        list.getStringList(i, &strings);
        list.getSize(i, &size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    ArgList list;
    if (ArgList::fromByteArray(input, &list)) {
        // Holds for any accepted input, so the list must give back the bytes it was given, not a
        // tidied form.
        check(list.bytes() == input);
        readEveryItem(list);
        (void)list.toString();
        ArgList copy = list;
        // Takes out the middle item until none is left: of five items index 2 goes, then 2 of
        // four, 1 of three, 1 of two and 0. Each remainder must parse again.
        while (copy.size() > 0) {
            check(copy.removeAt(copy.size() / 2));
            ArgList reparsed;
            check(ArgList::fromByteArray(copy.bytes(), &reparsed) && reparsed.size() == copy.size());
        }
    }

    ArgReader reader(input);
    // The input is also the script: byte i chooses the read, so 27 picks case 1. The bound on i
    // keeps data[i] in range and ends the loop even if a refused read does not move on.
    for (size_t i = 0; reader.hasNext() && i < size; ++i) {
        switch (data[i] % 13) {
        case 0: reader.readBool(); break;
        case 1: reader.readInt8(); break;
        case 2: reader.readInt16(); break;
        case 3: reader.readUInt16(); break;
        case 4: reader.readInt32(); break;
        case 5: reader.readUInt32(); break;
        case 6: reader.readInt64(); break;
        case 7: reader.readInt8List(); break;
        case 8: reader.readInt16List(); break;
        case 9: reader.readInt64List(); break;
        case 10: reader.readByteArray(); break;
        case 11: reader.readString(); break;
        case 12: reader.readSize(); break;
        }
    }
    (void)reader.toString();

    ArgMap map;
    if (ArgMap::fromByteArray(input, &map)) {
        // The input may differ from what the map writes, so only the map's own output has to be
        // stable.
        const QByteArray normalized = map.toByteArray();
        ArgMap again;
        check(ArgMap::fromByteArray(normalized, &again));
        check(again.toByteArray() == normalized);
    }
    return 0;
}
