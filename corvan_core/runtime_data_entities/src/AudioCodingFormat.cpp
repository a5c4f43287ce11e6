/*
 * Turns a coding format into its name through a table whose order is checked at compile time. A
 * value without a row is logged and returned as its number.
 */
#include "AudioCodingFormat.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

// A new enumerator needs a row here, or name() falls through to the log line.
constexpr EnumNames::Entry<AudioCodingFormat::Value> AudioCodingFormatNames[] = {
    {AudioCodingFormat::Undefined, "Undefined"},
    {AudioCodingFormat::OPUS, "OPUS"},
};
static_assert(EnumNames::isAscending(AudioCodingFormatNames));

} // namespace

QString AudioCodingFormat::name() const
{
    if (const auto *entry = EnumNames::find(AudioCodingFormatNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unhandled case:" << toInt();
    return QString::number(m_value);
}
