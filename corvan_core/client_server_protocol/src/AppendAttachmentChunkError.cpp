/*
 * Maps the outcomes of a chunk upload to and from integers and names, with one table serving both
 * directions. Both look-ups log a value that the table lacks, but fromInt() replaces it while
 * name() still shows it.
 */
#include "client_server_protocol/AppendAttachmentChunkError.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

// An enumerator without an entry here would be turned into UnknownError by fromInt(), so each new
// one needs its line, placed by ascending value.
constexpr EnumNames::Entry<AppendAttachmentChunkError::Value> AppendAttachmentChunkErrorNames[] = {
    {AppendAttachmentChunkError::NoError, "NoError"},
    {AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError, "AttachmentNotFoundByAttachmentIdError"},
    {AppendAttachmentChunkError::WrongAttachmentStateError, "WrongAttachmentStateError"},
    {AppendAttachmentChunkError::WrongChunkOffsetError, "WrongChunkOffsetError"},
    {AppendAttachmentChunkError::ChunkDataTooLongError, "ChunkDataTooLongError"},
    {AppendAttachmentChunkError::FileWriteError, "FileWriteError"},
    {AppendAttachmentChunkError::UnknownError, "UnknownError"},
};
static_assert(EnumNames::isAscending(AppendAttachmentChunkErrorNames));

} // namespace

AppendAttachmentChunkError AppendAttachmentChunkError::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(AppendAttachmentChunkErrorNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return UnknownError;
}

QString AppendAttachmentChunkError::name() const
{
    if (const auto *entry = EnumNames::find(AppendAttachmentChunkErrorNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << toInt();
    // A Value can hold a number outside its enumerators through a cast; 9 gives the text "9".
    return QString::number(m_value);
}
