#pragma once

#include <QString>

enum class HttpMethod {
    Get = 0,
    Head = 1,
    Post = 2,
    Put = 3,
    Delete = 4,
    Connect = 5,
    Options = 6,
    Trace = 7,
    Patch = 8,
};

// Case-insensitive; on an unknown word returns false and leaves *method alone.
bool parseHttpMethod(const QString &text, HttpMethod *method);
