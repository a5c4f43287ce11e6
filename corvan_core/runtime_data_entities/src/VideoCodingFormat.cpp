/*
 * Converts between codec values, their integers and their names through one table, so a new codec
 * needs its entry there or both lookups fail for it.
 */
#include "VideoCodingFormat.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<VideoCodingFormat::Value> VideoCodingFormatNames[] = {
    {VideoCodingFormat::Undefined, "Undefined"},
    {VideoCodingFormat::H264, "H264"},
    {VideoCodingFormat::H265, "H265"},
    {VideoCodingFormat::VP9, "VP9"},
    {VideoCodingFormat::AV1, "AV1"},
};
static_assert(EnumNames::isAscending(VideoCodingFormatNames));

} // namespace

VideoCodingFormat VideoCodingFormat::fromInt(int value)
{
    // Looked up as an int before any narrowing: 257 is not found, though its low byte is 1, H264.
    if (const auto *entry = EnumNames::find(VideoCodingFormatNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

QString VideoCodingFormat::name() const
{
    if (const auto *entry = EnumNames::find(VideoCodingFormatNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unhandled case:" << toInt();
    return QString::number(m_value);
}
