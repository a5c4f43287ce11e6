/*
 * Finds the module that holds a code address through the dynamic linker, then looks for the
 * function in that module's own ELF symbol table and, failing that, takes the dynamic symbol the
 * linker found. The table last loaded is kept, so consecutive addresses in one module share it.
 */
#include "SymbolResolver.h"

#include <QFileInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

namespace execution_monitor_impl {

void SymbolResolver::describe(quint64 address, QString *moduleFile, QString *symbolName)
{
    moduleFile->clear();
    symbolName->clear();
    Dl_info info{};
    link_map *module = nullptr;
    if (!dladdr1(reinterpret_cast<void *>(quintptr(address)), &info, reinterpret_cast<void **>(&module), RTLD_DL_LINKMAP)
        || !module)
        return;

    // The main program's entry has no name.
    QString path = module->l_name && *module->l_name ? QString::fromLocal8Bit(module->l_name)
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    *moduleFile = path;

    const char *name = nullptr;
    const ElfSymbolTable &table = tableFor(path);
    // The lookup is relative to the load base: 0x7f0000001234 in a module loaded at 0x7f0000000000
    // is searched as 0x1234.
    if (table.isValid())
        name = table.functionAt(address - module->l_addr);
    if (!name)
        name = info.dli_sname;
    if (name)
        *symbolName = demangle(name);
}

QString SymbolResolver::demangle(const char *name)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !demangled)
        return QString::fromLatin1(name);
    const QString result = QString::fromLatin1(demangled);
    // __cxa_demangle allocates its result with malloc.
    std::free(demangled);
    return result;
}

const ElfSymbolTable &SymbolResolver::tableFor(const QString &path)
{
    // A different path destroys the old table, so a returned reference holds only until then.
    if (!m_table || m_table->path() != path)
        m_table = std::make_unique<ElfSymbolTable>(path);
    return *m_table;
}

} // namespace execution_monitor_impl
