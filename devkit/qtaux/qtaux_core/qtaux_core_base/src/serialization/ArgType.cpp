/*
 * Looks up the name of a tag in a table indexed by its number.
 */
#include "ArgType.h"

QString ArgType::name() const
{
    // The order must follow ArgType::Value, so that 26 gives "String"; the assert below checks the
    // count, not the order.
    static const char *const names[] = {
        "Invalid", "Bool", "Int8", "UInt8", "Int16", "UInt16", "Int32", "UInt32", "Int64",
        "UInt64", "Float", "Double", "Int8List", "UInt8List", "Int16List", "UInt16List",
        "Int32List", "UInt32List", "Int64List", "UInt64List", "FloatList", "DoubleList",
        "ArgList", "BitArray", "ByteArray", "ByteArrayList", "String", "StringList", "Point",
        "PointF", "Size", "SizeF", "Line", "LineF", "Rect", "RectF",
    };
    static_assert(std::size(names) == RectF + 1);
    return QString::fromLatin1(names[m_value]);
}
