/*
 * Maps an ELF file into memory and finds function names by address directly in the mapped bytes.
 * The constructor checks the file header, then load picks one symbol table and its string table,
 * and functionAt scans that table linearly. If any step fails, the symbol count stays zero, so
 * functionAt returns null. Names it returns point into the mapping and must not outlive this
 * object.
 */
#include "ElfSymbolTable.h"

#include <cstring>

namespace execution_monitor_impl {

ElfSymbolTable::ElfSymbolTable(const QString &path)
    : m_path(path)
    , m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly) || m_file.size() < qint64(sizeof(Elf64_Ehdr)))
        return;
    m_size = quint64(m_file.size());
    m_data = m_file.map(0, qint64(m_size));
    if (!m_data)
        return;
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(m_data);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shentsize != sizeof(Elf64_Shdr))
        return;
    if (!load(SHT_SYMTAB))
        load(SHT_DYNSYM);
}

bool ElfSymbolTable::load(int sectionType)
{
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(m_data);
    const quint64 sectionCount = header->e_shnum;
    // The offset is tested first so that the subtraction cannot wrap. With 64-byte headers, a
    // 1000-byte file and an offset of 872 leave room for two.
    if (header->e_shoff > m_size || sectionCount > (m_size - header->e_shoff) / sizeof(Elf64_Shdr))
        return false;
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(m_data + header->e_shoff);
    const auto fits = [&](const Elf64_Shdr &section) {
        return section.sh_offset <= m_size && section.sh_size <= m_size - section.sh_offset;
    };
    for (quint64 i = 0; i < sectionCount; ++i) {
        const Elf64_Shdr &symbols = sections[i];
        if (symbols.sh_type != Elf64_Word(sectionType) || !fits(symbols) || symbols.sh_link >= sectionCount
            || symbols.sh_entsize != sizeof(Elf64_Sym))
            continue;
        const Elf64_Shdr &strings = sections[symbols.sh_link];
        if (strings.sh_type != SHT_STRTAB || !fits(strings) || strings.sh_size == 0)
            continue;
        // Set only once both sections have passed, so a failed search leaves the members untouched
        // for the next section type.
        m_symbols = reinterpret_cast<const Elf64_Sym *>(m_data + symbols.sh_offset);
        m_symbolCount = symbols.sh_size / sizeof(Elf64_Sym);
        m_strings = reinterpret_cast<const char *>(m_data + strings.sh_offset);
        m_stringsSize = strings.sh_size;
        return true;
    }
    return false;
}

const char *ElfSymbolTable::functionAt(quint64 address) const
{
    for (quint64 i = 0; i < m_symbolCount; ++i) {
        const Elf64_Sym &symbol = m_symbols[i];
        const int type = ELF64_ST_TYPE(symbol.st_info);
        if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF)
            continue;
        // A symbol without a size covers just its own first byte. One at 0x1000 with size 0x20
        // covers 0x1000 to 0x101f.
        const quint64 size = symbol.st_size ? symbol.st_size : 1;
        if (address < symbol.st_value || address - symbol.st_value >= size)
            continue;
        if (symbol.st_name >= m_stringsSize)
            return nullptr;
        // The string table must end inside its section.
        if (!std::memchr(m_strings + symbol.st_name, '\0', m_stringsSize - symbol.st_name))
            return nullptr;
        return m_strings + symbol.st_name;
    }
    return nullptr;
}

} // namespace execution_monitor_impl
