#pragma once

#include <QList>
#include <QPointer>

#include <memory>

namespace http_server_core_impl {

class HttpConnectionRequests;
class HttpRequestIntake;

// The connections whose answers were made during a turn of the server's
// thread, handed back together behind the code that made them, when it is
// done with their contexts: at the end of the intake's turn for answers
// made in it, otherwise on one queued call.
class HttpMadeAnswers
{
public:
    // Calls are queued to receiver, which lives in the server's thread
    // and outlives this.
    HttpMadeAnswers(QObject *receiver, std::shared_ptr<HttpRequestIntake> intake)
        : m_receiver(receiver), m_intake(std::move(intake))
    {
    }

    // Once per turn for a connection, however many answers it made.
    void add(HttpConnectionRequests *connection);
    void handBack();

private:
    QObject *const m_receiver;
    const std::shared_ptr<HttpRequestIntake> m_intake;
    bool m_isHandBackQueued = false;
    QList<QPointer<HttpConnectionRequests>> m_connections;
};

} // namespace http_server_core_impl
