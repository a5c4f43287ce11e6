#pragma once

#include "ClientConnection.h"
#include "ControlServerStandIn.h"
#include "TestCertificate.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

inline QTimer *controlReconnectTimer(corvan_server_control_executor_impl::ClientConnection &connection)
{
    return connection.findChild<QTimer *>(QStringLiteral("reconnectTimer"));
}

inline QTimer *controlHandshakeTimer(corvan_server_control_executor_impl::ClientConnection &connection)
{
    return connection.findChild<QTimer *>(QStringLiteral("handshakeTimer"));
}

// Waits for the connection's scheduled renewal, checks that its delay is 1
// to 5 whole seconds and lets it run now.
inline bool runScheduledControlRenewal(corvan_server_control_executor_impl::ClientConnection &connection)
{
    QTimer *timer = controlReconnectTimer(connection);
    if (!timer || !QTest::qWaitFor([timer] { return timer->isActive(); }, ControlServerStandIn::Wait))
        return false;
    if (timer->interval() % 1000 != 0 || timer->interval() < 1000 || timer->interval() > 5000) {
        qWarning() << "Unexpected renewal delay" << timer->interval();
        return false;
    }
    QSignalSpy fired(timer, &QTimer::timeout);
    timer->start(0);
    return fired.wait(ControlServerStandIn::Wait);
}

// The authority of the control tests, made on first use, when the default
// TLS configuration starts to trust it; invalid when openssl fails.
inline TestCertificateAuthority &controlTestAuthority()
{
    static TestCertificateAuthority authority;
    static const bool isTrusted = [] {
        authority.trust();
        return true;
    }();
    Q_UNUSED(isTrusted);
    return authority;
}
