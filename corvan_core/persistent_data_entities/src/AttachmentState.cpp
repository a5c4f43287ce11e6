/*
 * Turns integers into attachment states and states into names, both through one table. The two
 * directions fail differently: an unknown integer is replaced by a valid state, while a state
 * without a row keeps its number as its name.
 */
#include "AttachmentState.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<AttachmentState::Value> AttachmentStateNames[] = {
    {AttachmentState::Initial, "Initial"},
    {AttachmentState::ChecksumCalculationOnClientSideInProgress, "ChecksumCalculationOnClientSideInProgress"},
    {AttachmentState::ChecksumCalculationOnClientSideFailed, "ChecksumCalculationOnClientSideFailed"},
    {AttachmentState::UploadFromClientToServerInProgress, "UploadFromClientToServerInProgress"},
    {AttachmentState::UploadFromClientToServerFailed, "UploadFromClientToServerFailed"},
    {AttachmentState::ChecksumVerificationOnServerSideInProgress, "ChecksumVerificationOnServerSideInProgress"},
    {AttachmentState::ChecksumVerificationOnServerSideMismatch, "ChecksumVerificationOnServerSideMismatch"},
    {AttachmentState::ChecksumVerificationOnServerSideFailed, "ChecksumVerificationOnServerSideFailed"},
    {AttachmentState::ReadyForDownloadFromServerToClient, "ReadyForDownloadFromServerToClient"},
};
// A new state must be placed by its number, not at the end of the table, or the build stops here.
static_assert(EnumNames::isAscending(AttachmentStateNames));

} // namespace

AttachmentState AttachmentState::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(AttachmentStateNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    // Numbers in the gaps end up here too: 6 lies between 5 and 7 but has no row, so it is logged
    // and gives Initial (1).
    return Initial;
}

QString AttachmentState::name() const
{
    if (const auto *entry = EnumNames::find(AttachmentStateNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << toInt();
    return QString::number(m_value);
}
