/*
 * Owns the sessions by id and deletes the idle ones on a timer. Whichever way a session is
 * deleted, its destructor's signal takes it out of the table, so no other code here removes
 * entries.
 */
#include "HttpSessionPool.h"

#include "HttpServer.h"
#include "HttpSession.h"

#include <QDateTime>
#include <QTimer>

HttpSessionPool::HttpSessionPool(HttpServer *server)
    : QObject(server), m_server(server), m_timer(new QTimer(this)), m_clock(&QDateTime::currentMSecsSinceEpoch)
{
    connect(m_timer, &QTimer::timeout, this, &HttpSessionPool::service);
    m_timer->start(ServiceIntervalMs);
}

HttpSessionPool::~HttpSessionPool()
{
    // Sessions leave the table through their signal while it still exists.
    const QList<HttpSession *> sessions = m_sessions.values();
    qDeleteAll(sessions);
}

// Adding a held session again does nothing, which avoids a second signal connection.
void HttpSessionPool::addHttpSession(HttpSession *session)
{
    if (!session || m_sessions.value(session->id()) == session)
        return;
    session->setParent(this);
    m_sessions.insert(session->id(), session);
    connect(session, &HttpSession::isAboutToBeDestroyed, this, &HttpSessionPool::onHttpSessionIsAboutToBeDestroyed);
}

void HttpSessionPool::onHttpSessionIsAboutToBeDestroyed(HttpSession *session)
{
    const auto found = m_sessions.constFind(session->id());
    // The pointer is compared too: a later session under the same id may have replaced this one
    // and must keep its entry.
    if (found != m_sessions.constEnd() && found.value() == session)
        m_sessions.erase(found);
}

void HttpSessionPool::service()
{
    const qint64 now = m_clock();
    QList<HttpSession *> expired;
    for (HttpSession *session : std::as_const(m_sessions)) {
        // Idle for exactly MaxIdleMs still stays; one millisecond more expires.
        if (session->lastAccessTime() + MaxIdleMs < now)
            expired.append(session);
    }
    // Deleted in a second pass, because each deletion erases from the table that the first loop
    // walks.
    for (HttpSession *session : expired)
        delete session;
}
