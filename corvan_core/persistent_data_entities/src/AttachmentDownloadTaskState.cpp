/*
 * Turns integers into download task states and states into names through one table, so a new state
 * needs a row here as well as an enumerator.
 */
#include "AttachmentDownloadTaskState.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<AttachmentDownloadTaskState::Value> AttachmentDownloadTaskStateNames[] = {
    {AttachmentDownloadTaskState::Active, "Active"},
    {AttachmentDownloadTaskState::Paused, "Paused"},
    {AttachmentDownloadTaskState::Completed, "Completed"},
};
// Stops the build when the rows are out of numeric order.
static_assert(EnumNames::isAscending(AttachmentDownloadTaskStateNames));

} // namespace

AttachmentDownloadTaskState AttachmentDownloadTaskState::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(AttachmentDownloadTaskStateNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    // For example, 4 has no row, so it is logged and comes back as Active (1).
    return Active;
}

QString AttachmentDownloadTaskState::name() const
{
    if (const auto *entry = EnumNames::find(AttachmentDownloadTaskStateNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
