#pragma once

#include "ElfSymbolTable.h"

#include <QString>

#include <memory>

namespace execution_monitor_impl {

// Names the module and function of code addresses of this process. Used on
// the crash path only, after the fault has been claimed.
class SymbolResolver
{
public:
    // moduleFile: full path of the image holding the address (empty if none);
    // symbolName: demangled function name (empty if none is known).
    void describe(quint64 address, QString *moduleFile, QString *symbolName);

    static QString demangle(const char *name);

private:
    const ElfSymbolTable &tableFor(const QString &path);

    std::unique_ptr<ElfSymbolTable> m_table;
};

} // namespace execution_monitor_impl
