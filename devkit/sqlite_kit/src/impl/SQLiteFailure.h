#pragma once

#include <QString>

namespace sqlite_kit_impl {

// The "where" of a raised failure: the operation's label, ':' and the line of the throw.
inline QString where(const char *label, int line)
{
    return QLatin1String(label) + QLatin1Char(':') + QString::number(line);
}

} // namespace sqlite_kit_impl
