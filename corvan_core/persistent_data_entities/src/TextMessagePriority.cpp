/*
 * Maps stored integers to priorities and priorities to their names through one table, which has to
 * be extended along with the enum.
 */
#include "TextMessagePriority.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<TextMessagePriority::Value> TextMessagePriorityNames[] = {
    {TextMessagePriority::Blocker, "Blocker"},
    {TextMessagePriority::Critical, "Critical"},
    {TextMessagePriority::High, "High"},
    {TextMessagePriority::Normal, "Normal"},
    {TextMessagePriority::Low, "Low"},
    {TextMessagePriority::Trivial, "Trivial"},
};
// Breaks the build if the table is out of ascending order.
static_assert(EnumNames::isAscending(TextMessagePriorityNames));

} // namespace

TextMessagePriority TextMessagePriority::fromInt(int value)
{
    // Tests the pointer to the entry, not the value, so Blocker counts as found although its value
    // is 0.
    if (const auto *entry = EnumNames::find(TextMessagePriorityNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return Normal;
}

QString TextMessagePriority::name() const
{
    if (const auto *entry = EnumNames::find(TextMessagePriorityNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
