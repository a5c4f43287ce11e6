#pragma once

#include <QString>

#include <compare>

// State of a file download task.
class AttachmentDownloadTaskState
{
public:
    enum Value : qint8 {
        Active = 1,
        Paused = 2,
        Completed = 3,
    };

    constexpr AttachmentDownloadTaskState(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Active.
    static AttachmentDownloadTaskState fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(AttachmentDownloadTaskState, AttachmentDownloadTaskState) = default;

private:
    Value m_value;
};
