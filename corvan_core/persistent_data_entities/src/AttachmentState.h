#pragma once

#include <QString>

#include <compare>

// Where an attachment's file is in its life cycle, from the client's checksum
// through the upload to the server's verification. The numbers have gaps.
class AttachmentState
{
public:
    enum Value : qint8 {
        Initial = 1,
        ChecksumCalculationOnClientSideInProgress = 5,
        ChecksumCalculationOnClientSideFailed = 7,
        UploadFromClientToServerInProgress = 8,
        UploadFromClientToServerFailed = 9,
        ChecksumVerificationOnServerSideInProgress = 12,
        ChecksumVerificationOnServerSideMismatch = 13,
        ChecksumVerificationOnServerSideFailed = 14,
        ReadyForDownloadFromServerToClient = 15,
    };

    constexpr AttachmentState(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Initial.
    static AttachmentState fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(AttachmentState, AttachmentState) = default;

private:
    Value m_value;
};
