#pragma once

#include "RamInfo.h"

namespace system_info_kit_impl {

class ProcFileSystem;

class RamInfoFetcher
{
public:
    static RamInfo fetch();
    // A failed read is logged and gives a null value.
    static RamInfo fetch(const ProcFileSystem &proc);
};

} // namespace system_info_kit_impl
