/*
 * Measures a session's disuse with one single-shot timer and calls the session's end() when it
 * fires. Every use of the session starts that timer again. With a time-out of -1 the timer stays
 * null, and only the time of the last access is kept.
 */
#include "UserSessionExpirer.h"

#include "CorvanServer.h"
#include "GreenTimer.h"
#include "UserSession.h"

UserSessionExpirer::UserSessionExpirer(UserSession *session)
    : QObject(session)
    , m_session(session)
    , m_timeout(UserSession::expirationTimeoutInMillis(session->clientType(), session->server()->settings()))
    , m_lastAccessedByClientUtcMillis(GreenTimer::threadClockNow())
{
    if (m_timeout == -1)
        return;
    m_timer = new GreenTimer(this);
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionExpirer::onExpireTimeout);
    m_timer->setSingleShot(true);
    m_timer->start(m_timeout);
}

void UserSessionExpirer::restart()
{
    m_lastAccessedByClientUtcMillis = GreenTimer::threadClockNow();
    if (m_timer)
        m_timer->start(m_timeout);
}

void UserSessionExpirer::resumeFrom(qint64 lastAccessedByClientUtcMillis)
{
    const qint64 now = GreenTimer::threadClockNow();
    m_lastAccessedByClientUtcMillis = qMin(lastAccessedByClientUtcMillis, now);
    if (!m_timer)
        return;
    // The difference cannot overflow only while the last access is not
    // older than the time-out, and one that is has no time left.
    const qint64 idle = m_lastAccessedByClientUtcMillis >= now - m_timeout ? now - m_lastAccessedByClientUtcMillis
                                                                            : m_timeout;
    // With a time-out of 1000, a last access 300 ago leaves 700; one 5000 ago counts as 1000 idle
    // and leaves 0.
    m_timer->start(m_timeout - idle);
}

void UserSessionExpirer::holdWhile(QObject *holder)
{
    if (!m_timer)
        return;
    ++m_holderCount;
    restart();
    // The expirer is the context object, so a holder that outlives it calls nothing.
    connect(holder, &QObject::destroyed, this, [this] {
        if (--m_holderCount == 0)
            restart();
    });
}

void UserSessionExpirer::onExpireTimeout()
{
    // A request longer than the time-out gets another full round.
    if (m_holderCount > 0) {
        restart();
        return;
    }
    qDebug() << "The" << m_session->clientType().name()
             << "client UserSession will be deleted because it has expired by timeout.";
    m_session->end();
}
