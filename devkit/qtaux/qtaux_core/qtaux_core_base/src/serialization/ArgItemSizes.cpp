/*
 * Answers from two switch tables how many bytes an item's payload, or one element of it, takes. A
 * kind has an entry in at most one of them; nested lists and StringList are in neither, so a
 * caller has to walk those itself.
 */
#include "ArgItemSizes.h"

qint64 ArgItemSizes::fixedPayloadSize(ArgType::Value type)
{
    switch (type) {
    case ArgType::Bool:
    case ArgType::Int8:
    case ArgType::UInt8:
        return 1;
    case ArgType::Int16:
    case ArgType::UInt16:
        return 2;
    case ArgType::Int32:
    case ArgType::UInt32:
    case ArgType::Float:
        return 4;
    case ArgType::Int64:
    case ArgType::UInt64:
    case ArgType::Double:
    case ArgType::Point:
    case ArgType::Size:
        return 8;
    case ArgType::Rect:
        return 16;
    default:
        return -1;
    }
}

qint64 ArgItemSizes::elementSize(ArgType::Value type)
{
    switch (type) {
    case ArgType::Int8List:
    // Blobs and texts are counted in bytes, so a String's count is its UTF-8 length, not its
    // number of characters.
    case ArgType::UInt8List:
    case ArgType::ByteArray:
    case ArgType::String:
        return 1;
    case ArgType::Int16List:
    case ArgType::UInt16List:
        return 2;
    case ArgType::Int32List:
    case ArgType::UInt32List:
    case ArgType::FloatList:
        return 4;
    case ArgType::Int64List:
    case ArgType::UInt64List:
    case ArgType::DoubleList:
        return 8;
    default:
        return -1;
    }
}
