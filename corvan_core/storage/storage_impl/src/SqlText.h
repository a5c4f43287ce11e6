#pragma once

#include <QString>

#include <cstddef>

// A constant SQL text of static lifetime. The statement cache keys on the
// text's address, so it must never see a temporary or a text built at run
// time: the constructor is evaluated at compile time and accepts only a
// constant character array with static storage, such as a string literal.
class SqlText
{
public:
    template<std::size_t N>
    consteval SqlText(const char (&text)[N]) // NOLINT: implicit on purpose, call sites pass literals
        : m_text(text)
        , m_isSelect(startsWithSelect(text, N - 1))
    {
    }

    constexpr const char *text() const { return m_text; }
    // Reads open no transaction; exactly the texts that begin with "SELECT ".
    constexpr bool isSelect() const { return m_isSelect; }
    QString toString() const { return QString::fromUtf8(m_text); }

private:
    static consteval bool startsWithSelect(const char *text, std::size_t length)
    {
        constexpr char prefix[] = "SELECT ";
        if (length < sizeof(prefix) - 1)
            return false;
        for (std::size_t i = 0; i + 1 < sizeof(prefix); ++i) {
            if (text[i] != prefix[i])
                return false;
        }
        return true;
    }

    const char *m_text;
    bool m_isSelect;
};
