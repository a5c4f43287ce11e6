/*
 * Holds a user id and four separate room sets, one for each direction of audio and of camera, so a
 * room may be in one set and not in another. The getters return references into the object, which
 * must outlive their use. There are no setters: a changed summary is a new value, and the
 * defaulted equality compares m_isNull along with the id and the sets.
 */
#pragma once

#include "FlatSet.h"

#include <QString>

// The rooms from which a user's session receives, and to which it streams,
// audio and camera pictures.
class UserIntercomSummary
{
public:
    UserIntercomSummary() = default;
    UserIntercomSummary(qint64 userId, const FlatSet<qint64> &roomIdsToReceiveAudioFrom,
                        const FlatSet<qint64> &roomIdsToStreamAudioTo, const FlatSet<qint64> &roomIdsToReceiveCameraFrom,
                        const FlatSet<qint64> &roomIdsToStreamCameraTo);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const FlatSet<qint64> &roomIdsToReceiveAudioFrom() const { return m_roomIdsToReceiveAudioFrom; }
    const FlatSet<qint64> &roomIdsToStreamAudioTo() const { return m_roomIdsToStreamAudioTo; }
    const FlatSet<qint64> &roomIdsToReceiveCameraFrom() const { return m_roomIdsToReceiveCameraFrom; }
    const FlatSet<qint64> &roomIdsToStreamCameraTo() const { return m_roomIdsToStreamCameraTo; }

    QString toString() const;

    friend bool operator==(const UserIntercomSummary &, const UserIntercomSummary &) = default;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    FlatSet<qint64> m_roomIdsToReceiveAudioFrom;
    FlatSet<qint64> m_roomIdsToStreamAudioTo;
    FlatSet<qint64> m_roomIdsToReceiveCameraFrom;
    FlatSet<qint64> m_roomIdsToStreamCameraTo;
};
