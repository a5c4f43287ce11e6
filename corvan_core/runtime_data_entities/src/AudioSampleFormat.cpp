/*
 * Looks up the printable name of a sample format in a constant table, and falls back to the
 * number, with a log entry, when no row matches.
 */
#include "AudioSampleFormat.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<AudioSampleFormat::Value> AudioSampleFormatNames[] = {
    {AudioSampleFormat::Undefined, "Undefined"},
    {AudioSampleFormat::Int16, "Int16"},
};
// Stops the build when the rows are not in the order isAscending accepts.
static_assert(EnumNames::isAscending(AudioSampleFormatNames));

} // namespace

QString AudioSampleFormat::name() const
{
    if (const auto *entry = EnumNames::find(AudioSampleFormatNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unhandled case:" << toInt();
    return QString::number(m_value);
}
