#include "UserSessionExpirer.h"

#include "CorvanServer.h"
#include "GreenTimer.h"
#include "UserSession.h"

UserSessionExpirer::UserSessionExpirer(UserSession *session)
    : QObject(session)
    , m_session(session)
    , m_lastAccessedByClientUtcMillis(GreenTimer::threadClockNow())
{
    const qint64 timeout = UserSession::expirationTimeoutInMillis(session->clientType(), session->server()->settings());
    if (timeout == -1)
        return;
    m_timer = new GreenTimer(this);
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionExpirer::onExpireTimeout);
    m_timer->setInterval(timeout);
    m_timer->setSingleShot(true);
    m_timer->start();
}

void UserSessionExpirer::restart()
{
    m_lastAccessedByClientUtcMillis = GreenTimer::threadClockNow();
    if (m_timer)
        m_timer->start();
}

void UserSessionExpirer::onExpireTimeout()
{
    qDebug() << "The" << m_session->clientType().name()
             << "client UserSession will be deleted because it has expired by timeout.";
    m_session->deleteLater();
}
