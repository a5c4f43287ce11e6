#pragma once

#include "ArgType.h"

// The sizes behind an ArgList item's tag, for code that walks the byte
// form without copying values.
class ArgItemSizes
{
public:
    // The payload bytes of a fixed-size kind, -1 for the others.
    static qint64 fixedPayloadSize(ArgType::Value type);
    // The bytes of one element of a counted kind (number lists, texts,
    // blobs), after its 32-bit count; -1 for the others.
    static qint64 elementSize(ArgType::Value type);
};
