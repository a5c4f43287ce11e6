/*
 * Builds a summary of the rooms a user exchanges audio and camera video with, and prints it with
 * the null flag first. The four room sets are independent: a room may be in several of them, and
 * nothing here compares them.
 */
#include "UserIntercomSummary.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// The four sets share one type, so only their order tells them apart: audio before camera, and
// within each, receiving before streaming.
UserIntercomSummary::UserIntercomSummary(qint64 userId, const FlatSet<qint64> &roomIdsToReceiveAudioFrom,
                                         const FlatSet<qint64> &roomIdsToStreamAudioTo,
                                         const FlatSet<qint64> &roomIdsToReceiveCameraFrom,
                                         const FlatSet<qint64> &roomIdsToStreamCameraTo)
    : m_isNull(false)
    , m_userId(userId)
    , m_roomIdsToReceiveAudioFrom(roomIdsToReceiveAudioFrom)
    , m_roomIdsToStreamAudioTo(roomIdsToStreamAudioTo)
    , m_roomIdsToReceiveCameraFrom(roomIdsToReceiveCameraFrom)
    , m_roomIdsToStreamCameraTo(roomIdsToStreamCameraTo)
{
}

QString UserIntercomSummary::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserIntercomSummary::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    // Prints the room ids themselves, not just their number, so the text grows with the sets.
    builder.addInt64List(QStringLiteral("m_roomIdsToReceiveAudioFrom.list()"), m_roomIdsToReceiveAudioFrom.list());
    builder.addInt64List(QStringLiteral("m_roomIdsToStreamAudioTo.list()"), m_roomIdsToStreamAudioTo.list());
    builder.addInt64List(QStringLiteral("m_roomIdsToReceiveCameraFrom.list()"), m_roomIdsToReceiveCameraFrom.list());
    builder.addInt64List(QStringLiteral("m_roomIdsToStreamCameraTo.list()"), m_roomIdsToStreamCameraTo.list());
    return builder.toString();
}
