#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace engine_impl {

// Clients tell an entity's versions apart by its modification time alone
// (id-to-time maps, page checksums): a change stamped in the millisecond of
// the version before, or after the clock stepped back, still moves it on.
class ModificationTime
{
public:
    static qint64 after(qint64 previousUtcMillis, qint64 stampedUtcMillis)
    {
        if (previousUtcMillis == std::numeric_limits<qint64>::max())
            return previousUtcMillis;
        return std::max(stampedUtcMillis, previousUtcMillis + 1);
    }
};

} // namespace engine_impl
