#pragma once

#include "SvcPendingFrame.h"
#include "SvcSenderQuality.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class GreenTimer;
class SvcVideoFrame;
class UserSession;

namespace client_server_protocol {
class SvcVideoFrameEvent;
class SvcVideoFrameEventConfirmationCommand;
}

// The flow control of the scalable video that one session receives: per
// sending session, how many layers of its frames are forwarded. Every
// forwarded event waits for the receiving client's confirmation; too many
// waiting events withhold frames and lower a layer count, confirmations
// whose client-side gaps grow faster than the server-side ones lower it
// too, and a long quiet time raises it again. Child of its UserSession;
// main thread only. Times are GreenTimer::threadSteadyClockNow(), so a
// change of the system time leaves them alone and tests move them with the
// thread's clock.
class SvcVideoQualityManager : public QObject
{
public:
    // Frames are withheld while this many events wait for confirmation.
    static constexpr int MaxPendingFrameCount = 40;
    // An event unconfirmed for longer is forgotten, so a receiver whose
    // client lost confirmations (a reconnect) is not starved for good.
    static constexpr qint64 PendingFrameTimeoutInMillis = 10000;
    static constexpr qint64 LoweringIntervalInMillis = 2500;
    static constexpr qint64 RaisingQuietTimeInMillis = 20000;
    static constexpr qint64 ExpiryIntervalInMillis = 30000;
    static constexpr double CongestedDelayGrowth = 0.08;

    explicit SvcVideoQualityManager(QObject *parent);

    // Fills the null event with this receiver's next id, the sender's user
    // and the frame trimmed to the layers allowed for the sender; leaves it
    // null when the frame is withheld.
    void makeSvcVideoFrameEvent(UserSession *senderSession, const SvcVideoFrame &frame,
                                client_server_protocol::SvcVideoFrameEvent *event);
    void makeSvcVideoFrameEvent(const QByteArray &senderUserSessionId, qint64 senderUserId, const SvcVideoFrame &frame,
                                client_server_protocol::SvcVideoFrameEvent *event);
    // The receiving client confirms one of its events.
    void onSvcVideoFrameEventConfirmation(const client_server_protocol::SvcVideoFrameEventConfirmationCommand &command);

    const QList<SvcPendingFrame> &pendingFrames() const { return m_pendingFrames; }
    // In the order the records were made, expired ones until the next tick.
    const QList<SvcSenderQuality> &senderQualities() const { return m_senderQualities; }
    bool isExpiryTimerActive() const;

private:
    SvcSenderQuality &senderQualityOf(const QByteArray &senderUserSessionId, qint64 now);
    void dropStalePendingFrames(qint64 now);
    void lowerQualityIfDue(qint64 now);
    void raiseQualityIfDue(qint64 now);
    void onTimer();

    qint64 m_nextSvcVideoFrameEventId = 1;
    QList<SvcPendingFrame> m_pendingFrames;
    QList<SvcSenderQuality> m_senderQualities;
    qint64 m_lastLoweringMillis;
    qint64 m_lastRaisingMillis;
    qint64 m_lastCongestionMillis;
    GreenTimer *m_expiryTimer;
};
