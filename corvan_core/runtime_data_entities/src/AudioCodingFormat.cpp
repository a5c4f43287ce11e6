#include "AudioCodingFormat.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<AudioCodingFormat::Value> Names[] = {
    {AudioCodingFormat::Undefined, "Undefined"},
    {AudioCodingFormat::OPUS, "OPUS"},
};
static_assert(EnumNames::isAscending(Names));

} // namespace

QString AudioCodingFormat::name() const
{
    if (const auto *entry = EnumNames::find(Names, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unhandled case:" << toInt();
    return QString::number(m_value);
}
