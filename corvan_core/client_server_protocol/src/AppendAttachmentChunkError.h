#pragma once

#include <QString>

#include <compare>

// The outcome of appending one chunk to an attachment's file.
class AppendAttachmentChunkError
{
public:
    enum Value : quint8 {
        NoError = 0,
        AttachmentNotFoundByAttachmentIdError = 1,
        WrongAttachmentStateError = 2,
        WrongChunkOffsetError = 3,
        ChunkDataTooLongError = 4,
        FileWriteError = 5,
        UnknownError = 6,
    };

    constexpr AppendAttachmentChunkError(Value value) : m_value(value) {}

    // Any other integer is logged and becomes UnknownError, so an outcome
    // the server never sent cannot read as a written chunk.
    static AppendAttachmentChunkError fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(AppendAttachmentChunkError, AppendAttachmentChunkError) = default;

private:
    Value m_value;
};
