#include "TextMarkupType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<TextMarkupType::Value> Names[] = {
    {TextMarkupType::TextPlain, "TextPlain"},
    {TextMarkupType::TextHtml, "TextHtml"},
    {TextMarkupType::TextMarkdown, "TextMarkdown"},
    {TextMarkupType::TextCode, "TextCode"},
    {TextMarkupType::TextLatex, "TextLatex"},
};
static_assert(EnumNames::isAscending(Names));

} // namespace

TextMarkupType TextMarkupType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(Names, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return TextPlain;
}

QString TextMarkupType::name() const
{
    if (const auto *entry = EnumNames::find(Names, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
