#pragma once

#include "HostPort.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class UserIntercomSummary;
class UserToRoomRelationSet;

namespace udp_datagram_processor_impl {
class UdpDatagramProcessorImpl;
class UdpDatagramProcessorThread;
} // namespace udp_datagram_processor_impl

// The UDP side of the server as the main thread sees it: the encrypted
// audio frames and pings on the listen port, handled on a thread of their
// own. Every operation but the restart posts a copy of its arguments to
// that thread and returns at once; the posted calls run in the order made.
// Setters for a session without a connection do nothing.
class UdpDatagramProcessor : public QObject
{
    Q_OBJECT

public:
    explicit UdpDatagramProcessor(QObject *parent);
    // Ends the UDP thread; its socket and connections go with it.
    ~UdpDatagramProcessor() override;

    // Binds the socket anew and waits for the outcome, which the start-up
    // needs to end the program cleanly. False, logged, when the port could
    // not be bound.
    bool restartUdpListener(const HostPort &hostPort);
    // The port of the last successful bind; 0 before one.
    quint16 localPort() const { return m_localPort; }

    void createUdpConnection(qint64 userId, const QByteArray &userSessionId, const QByteArray &userSessionIdHash);
    void deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId);
    void setUdpCryptKey(const QByteArray &userSessionId, const QByteArray &udpCryptKey);
    void setVoiceEchoEnabled(const QByteArray &userSessionId, bool isVoiceEchoEnabled);
    void setUserIntercomSummary(const QByteArray &userSessionId, const UserIntercomSummary &summary);
    void setUserToRoomRelations(const UserToRoomRelationSet &relations);
    // Only the memberships made and those gone since: the rest stay as set.
    void changeUserToRoomRelations(const UserToRoomRelationSet &created, const UserToRoomRelationSet &deleted);

private:
    void post(std::function<void(udp_datagram_processor_impl::UdpDatagramProcessorImpl *)> call);

    udp_datagram_processor_impl::UdpDatagramProcessorThread *m_thread;
    quint16 m_localPort = 0;
};
