#pragma once

#include <QFile>
#include <QString>

#include <elf.h>

namespace execution_monitor_impl {

// The function symbols of one ELF image file, read from its full symbol table
// (which also names local and non-exported functions) or, for a stripped
// image, from its dynamic one.
class ElfSymbolTable
{
public:
    explicit ElfSymbolTable(const QString &path);
    Q_DISABLE_COPY_MOVE(ElfSymbolTable)

    bool isValid() const { return m_symbols != nullptr; }
    const QString &path() const { return m_path; }

    // Raw (mangled) name of the function covering the link-time address, or
    // null.
    const char *functionAt(quint64 address) const;

private:
    bool load(int sectionType);

    QString m_path;
    QFile m_file;
    const uchar *m_data = nullptr;
    quint64 m_size = 0;
    const Elf64_Sym *m_symbols = nullptr;
    quint64 m_symbolCount = 0;
    const char *m_strings = nullptr;
    quint64 m_stringsSize = 0;
};

} // namespace execution_monitor_impl
