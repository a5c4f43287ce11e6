/*
 * Carries calls from the owner's thread over to the impl object on the UDP thread through Qt's
 * queued invocation. The setters wrap their arguments in a closure and give it to post(), which
 * queues it on the impl's event loop. Only the restart waits for a result, and it goes through the
 * same queue, so it runs after the calls posted before it from the same thread. The local port is
 * kept on the caller's side, so reading it needs no trip to the UDP thread.
 */
#include "UdpDatagramProcessor.h"

#include "UdpDatagramProcessorImpl.h"
#include "UdpDatagramProcessorThread.h"
#include "UserIntercomSummary.h"
#include "UserToRoomRelationSet.h"

using udp_datagram_processor_impl::UdpDatagramProcessorImpl;
using udp_datagram_processor_impl::UdpDatagramProcessorThread;

UdpDatagramProcessor::UdpDatagramProcessor(QObject *parent)
    : QObject(parent)
    , m_thread(new UdpDatagramProcessorThread())
{
}

UdpDatagramProcessor::~UdpDatagramProcessor()
{
    // The thread object was created without a parent, so Qt's ownership tree does not free it.
    delete m_thread;
}

bool UdpDatagramProcessor::restartUdpListener(const HostPort &hostPort)
{
    UdpDatagramProcessorImpl *impl = m_thread->impl();
    quint16 port = 0;
    // Blocks until the UDP thread has run the call, so calling this from that thread itself would
    // deadlock. Port stays 0 if the call cannot be delivered, which then counts as a failed bind.
    QMetaObject::invokeMethod(
        impl, [impl, hostPort] { return impl->restartUdpListener(hostPort); }, Qt::BlockingQueuedConnection, &port);
    if (port == 0)
        return false;
    // Reached only on success: after a bind to 5000, a failed restart leaves 5000 here.
    m_localPort = port;
    return true;
}

void UdpDatagramProcessor::createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                                               const QByteArray &userSessionIdHash)
{
    post([userId, userSessionId, userSessionIdHash](UdpDatagramProcessorImpl *impl) {
        impl->createUdpConnection(userId, userSessionId, userSessionIdHash);
    });
}

void UdpDatagramProcessor::deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId)
{
    post([userSessionId](UdpDatagramProcessorImpl *impl) { impl->deleteUdpConnectionByUserSessionId(userSessionId); });
}

void UdpDatagramProcessor::setUdpCryptKey(const QByteArray &userSessionId, const QByteArray &udpCryptKey)
{
    post([userSessionId, udpCryptKey](UdpDatagramProcessorImpl *impl) {
        impl->setUdpCryptKey(userSessionId, udpCryptKey);
    });
}

void UdpDatagramProcessor::setVoiceEchoEnabled(const QByteArray &userSessionId, bool isVoiceEchoEnabled)
{
    post([userSessionId, isVoiceEchoEnabled](UdpDatagramProcessorImpl *impl) {
        impl->setVoiceEchoEnabled(userSessionId, isVoiceEchoEnabled);
    });
}

void UdpDatagramProcessor::setUserIntercomSummary(const QByteArray &userSessionId, const UserIntercomSummary &summary)
{
    post([userSessionId, summary](UdpDatagramProcessorImpl *impl) {
        impl->setUserIntercomSummary(userSessionId, summary);
    });
}

void UdpDatagramProcessor::setUserToRoomRelations(const UserToRoomRelationSet &relations)
{
    post([relations](UdpDatagramProcessorImpl *impl) { impl->setUserToRoomRelations(relations); });
}

void UdpDatagramProcessor::changeUserToRoomRelations(const UserToRoomRelationSet &created,
                                                     const UserToRoomRelationSet &deleted)
{
    post([created, deleted](UdpDatagramProcessorImpl *impl) { impl->changeUserToRoomRelations(created, deleted); });
}

void UdpDatagramProcessor::post(std::function<void(UdpDatagramProcessorImpl *)> call)
{
    UdpDatagramProcessorImpl *impl = m_thread->impl();
    // The closure is captured by value because it runs after this method has returned.
    QMetaObject::invokeMethod(impl, [impl, call = std::move(call)] { call(impl); }, Qt::QueuedConnection);
}
