#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class HttpServer;
class HttpSession;
class QTimer;

// Keeps the sessions of one server and deletes those idle for too long.
class HttpSessionPool : public QObject
{
    Q_OBJECT

public:
    static constexpr int ServiceIntervalMs = 60000;
    static constexpr qint64 MaxIdleMs = 1800000;

    explicit HttpSessionPool(HttpServer *server);
    ~HttpSessionPool() override;

    HttpServer *httpServer() const { return m_server; }
    // Takes the session over; it stays until it is swept or deleted.
    void addHttpSession(HttpSession *session);
    HttpSession *httpSession(const QString &id) const { return m_sessions.value(id); }
    int count() const { return m_sessions.size(); }
    // Milliseconds since the epoch (UTC) as the sweep sees them.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    Q_INVOKABLE void onHttpSessionIsAboutToBeDestroyed(HttpSession *session);
    Q_INVOKABLE void service();

private:
    HttpServer *m_server;
    QHash<QString, HttpSession *> m_sessions;
    QTimer *m_timer;
    std::function<qint64()> m_clock;
};
