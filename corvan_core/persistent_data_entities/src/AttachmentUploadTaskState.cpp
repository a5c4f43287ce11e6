/*
 * Turns integers into upload task states and states into names through one table.
 */
#include "AttachmentUploadTaskState.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<AttachmentUploadTaskState::Value> AttachmentUploadTaskStateNames[] = {
    {AttachmentUploadTaskState::Active, "Active"},
    {AttachmentUploadTaskState::Paused, "Paused"},
};
// Checks the row order at compile time, so a misplaced state cannot reach a running program.
static_assert(EnumNames::isAscending(AttachmentUploadTaskStateNames));

} // namespace

AttachmentUploadTaskState AttachmentUploadTaskState::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(AttachmentUploadTaskStateNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    // The numbers are not shared with the download states: 3 is Completed there, but has no row
    // here and becomes Active.
    return Active;
}

QString AttachmentUploadTaskState::name() const
{
    if (const auto *entry = EnumNames::find(AttachmentUploadTaskStateNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
