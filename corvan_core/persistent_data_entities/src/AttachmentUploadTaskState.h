#pragma once

#include <QString>

#include <compare>

// State of a file upload task.
class AttachmentUploadTaskState
{
public:
    enum Value : qint8 {
        Active = 1,
        Paused = 2,
    };

    constexpr AttachmentUploadTaskState(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Active.
    static AttachmentUploadTaskState fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(AttachmentUploadTaskState, AttachmentUploadTaskState) = default;

private:
    Value m_value;
};
