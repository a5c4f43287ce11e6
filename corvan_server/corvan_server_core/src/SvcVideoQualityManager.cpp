/*
 * Runs a feedback loop between frames sent to one receiver and the confirmations that come back.
 * makeSvcVideoFrameEvent() trims a frame, numbers it and puts a record into m_pendingFrames; the
 * confirmation with the same id takes the record out and turns it into a sample for its sender.
 * Either half can lower a layer count, while only a confirmation can raise one. The lowering and
 * raising times are shared by all senders, so the whole receiver moves by one layer of one sender
 * at a time.
 */
#include "SvcVideoQualityManager.h"

#include "GreenTimer.h"
#include "SvcVideoFrame.h"
#include "UserSession.h"
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"

#include <algorithm>

using client_server_protocol::SvcVideoFrameEvent;
using client_server_protocol::SvcVideoFrameEventConfirmationCommand;

SvcVideoQualityManager::SvcVideoQualityManager(QObject *parent)
    : QObject(parent)
    , m_expiryTimer(new GreenTimer(this))
{
    // No lowering for a while and no raising for longer after the start.
    const qint64 now = GreenTimer::threadSteadyClockNow();
    m_lastLoweringMillis = now;
    m_lastRaisingMillis = now;
    m_lastCongestionMillis = now;
    m_expiryTimer->setInterval(ExpiryIntervalInMillis);
    connect(m_expiryTimer, &GreenTimer::timeout, this, &SvcVideoQualityManager::onTimer);
}

void SvcVideoQualityManager::makeSvcVideoFrameEvent(UserSession *senderSession, const SvcVideoFrame &frame,
                                                    SvcVideoFrameEvent *event)
{
    makeSvcVideoFrameEvent(senderSession->userSessionId(), senderSession->userId(), frame, event);
}

void SvcVideoQualityManager::makeSvcVideoFrameEvent(const QByteArray &senderUserSessionId, qint64 senderUserId,
                                                    const SvcVideoFrame &frame, SvcVideoFrameEvent *event)
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // This reference points into m_senderQualities, so no record may be added or removed while it
    // is in use.
    SvcSenderQuality &quality = senderQualityOf(senderUserSessionId, now);
    const QList<SvcVideoFrameLayer> &layers = frame.layers();
    // Noted before the frame can be withheld, so that isRaisable() judges by what the sender
    // really sends.
    quality.setLastFrameLayerCount(int(layers.size()));
    dropStalePendingFrames(now);
    // Stale events were dropped just above, so only those at most 10 seconds old count towards the
    // 40. Returning here uses up no event id.
    if (m_pendingFrames.size() >= MaxPendingFrameCount) {
        lowerQualityIfDue(now);
        return;
    }
    // The allowance follows a thinner frame down at once but climbs back slowly: with 3 allowed, a
    // one-layer frame sets it to 1, and later three-layer frames are cut to one layer until two
    // raises, at least 20 seconds apart, have passed.
    if (layers.size() < quality.allowedLayerCount())
        quality.setAllowedLayerCount(int(layers.size()));
    // The layers share their data with the request's frame.
    const QList<SvcVideoFrameLayer> forwarded = layers.mid(0, quality.allowedLayerCount());
    qint32 byteCount = 0;
    for (const SvcVideoFrameLayer &layer : forwarded)
        byteCount += qint32(layer.encodedData().size());
    const qint64 eventId = m_nextSvcVideoFrameEventId++;
    // The server time stored is the steady clock's, not UTC. That works because addSample()
    // compares only gaps between times, never a server time with a client time.
    m_pendingFrames.append(SvcPendingFrame{senderUserSessionId, eventId, now, 0, byteCount});
    *event = SvcVideoFrameEvent(eventId, senderUserId,
                                SvcVideoFrame(frame.sequenceNumber(), frame.isKeyFrame(), forwarded, frame.originalSize()));
}

void SvcVideoQualityManager::onSvcVideoFrameEventConfirmation(const SvcVideoFrameEventConfirmationCommand &command)
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    const auto pending = std::find_if(m_pendingFrames.cbegin(), m_pendingFrames.cend(), [&](const SvcPendingFrame &frame) {
        return frame.svcVideoFrameEventId == command.svcVideoFrameEventId();
    });
    // An id already confirmed, or dropped as stale, is ignored and gives no sample.
    if (pending == m_pendingFrames.cend())
        return;
    // Copied first, because erasing invalidates the iterator.
    SvcPendingFrame confirmed = *pending;
    m_pendingFrames.erase(pending);
    confirmed.clientUtcTimestampInMillis = command.clientUtcTimestampInMillis();

    const auto sender = std::find_if(m_senderQualities.begin(), m_senderQualities.end(), [&](const SvcSenderQuality &quality) {
        return quality.isActive(now) && quality.userSessionId() == confirmed.senderUserSessionId;
    });
    // A frame of a sender gone quiet says nothing about the others' layers.
    if (sender == m_senderQualities.end())
        return;
    sender->addSample(confirmed);
    for (const SvcSenderQuality &quality : std::as_const(m_senderQualities)) {
        // The growth is relative: 1100 ms between client times against 1000 ms on the server gives
        // 0.1, which is above 0.08. It stays 0 until a sender has 32 samples. One congested sender
        // is enough to block raising, and the one lowered may be another.
        if (quality.isActive(now) && quality.delayGrowth() > CongestedDelayGrowth) {
            lowerQualityIfDue(now);
            return;
        }
    }
    raiseQualityIfDue(now);
}

bool SvcVideoQualityManager::isExpiryTimerActive() const
{
    return m_expiryTimer->isActive();
}

SvcSenderQuality &SvcVideoQualityManager::senderQualityOf(const QByteArray &senderUserSessionId, qint64 now)
{
    // An expired record is passed over even while it is still in the list, so a sender back after
    // more than 10 seconds starts afresh with all layers and no samples.
    auto found = std::find_if(m_senderQualities.begin(), m_senderQualities.end(), [&](const SvcSenderQuality &quality) {
        return quality.isActive(now) && quality.userSessionId() == senderUserSessionId;
    });
    if (found == m_senderQualities.end()) {
        m_senderQualities.append(SvcSenderQuality(senderUserSessionId, now));
        // Appending may move the list's storage, so the iterator is taken anew.
        found = std::prev(m_senderQualities.end());
    }
    found->restartActivity(now);
    if (!m_expiryTimer->isActive())
        m_expiryTimer->start();
    return *found;
}

void SvcVideoQualityManager::dropStalePendingFrames(qint64 now)
{
    m_pendingFrames.removeIf([now](const SvcPendingFrame &frame) {
        return now - frame.serverUtcTimestampInMillis > PendingFrameTimeoutInMillis;
    });
}

void SvcVideoQualityManager::lowerQualityIfDue(qint64 now)
{
    // Every call counts as congestion, whether or not anything is lowered.
    m_lastCongestionMillis = now;
    // After a lowering at 0 ms, calls up to 2499 ms only note the congestion; one at 2500 ms may
    // lower again.
    if (now - m_lastLoweringMillis < LoweringIntervalInMillis)
        return;
    SvcSenderQuality *highest = nullptr;
    for (SvcSenderQuality &quality : m_senderQualities) {
        // The strict comparison gives ties to the older record: counts of 3, 3 and 2 become 2, 3
        // and 2. A sender at one layer is never lowered further.
        if (quality.isActive(now) && quality.allowedLayerCount() > 1
            && (!highest || quality.allowedLayerCount() > highest->allowedLayerCount()))
            highest = &quality;
    }
    if (!highest)
        return;
    highest->setAllowedLayerCount(highest->allowedLayerCount() - 1);
    m_lastLoweringMillis = now;
}

void SvcVideoQualityManager::raiseQualityIfDue(qint64 now)
{
    // Both times must be old enough: with the last raise at 0 ms and congestion at 15000 ms, the
    // next raise can come at 35000 ms at the earliest.
    if (now - m_lastRaisingMillis < RaisingQuietTimeInMillis || now - m_lastCongestionMillis < RaisingQuietTimeInMillis)
        return;
    // A sender whose frames carry no more layers than allowed would take the
    // raise, lose it with his next frame, and leave the others lowered.
    SvcSenderQuality *lowest = nullptr;
    for (SvcSenderQuality &quality : m_senderQualities) {
        if (quality.isActive(now) && quality.isRaisable()
            && (!lowest || quality.allowedLayerCount() < lowest->allowedLayerCount()))
            lowest = &quality;
    }
    if (!lowest)
        return;
    lowest->setAllowedLayerCount(lowest->allowedLayerCount() + 1);
    m_lastRaisingMillis = now;
}

void SvcVideoQualityManager::onTimer()
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // This only frees memory, as the other methods skip inactive records themselves.
    // senderQualityOf() starts the timer again with the next frame.
    m_senderQualities.removeIf([now](const SvcSenderQuality &quality) { return !quality.isActive(now); });
    if (m_senderQualities.isEmpty())
        m_expiryTimer->stop();
}
