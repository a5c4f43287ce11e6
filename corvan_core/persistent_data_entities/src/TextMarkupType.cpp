/*
 * Maps stored integers to markup types and markup types to their names through one table, so a new
 * type needs an entry here as well as in the enum.
 */
#include "TextMarkupType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<TextMarkupType::Value> TextMarkupTypeNames[] = {
    {TextMarkupType::TextPlain, "TextPlain"},
    {TextMarkupType::TextHtml, "TextHtml"},
    {TextMarkupType::TextMarkdown, "TextMarkdown"},
    {TextMarkupType::TextCode, "TextCode"},
    {TextMarkupType::TextLatex, "TextLatex"},
};
// Breaks the build if the table is out of ascending order.
static_assert(EnumNames::isAscending(TextMarkupTypeNames));

} // namespace

TextMarkupType TextMarkupType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(TextMarkupTypeNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return TextPlain;
}

QString TextMarkupType::name() const
{
    if (const auto *entry = EnumNames::find(TextMarkupTypeNames, m_value))
        return QLatin1String(entry->name);
    // Reached only by a value cast into the enum without an entry: 9 gives the text "9".
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
