#include "UdpDatagramProcessorThread.h"

#include "StringUtil.h"
#include "UdpDatagramProcessorImpl.h"

namespace udp_datagram_processor_impl {

UdpDatagramProcessorThread::UdpDatagramProcessorThread()
    : m_impl(new UdpDatagramProcessorImpl())
{
    setObjectName(StringUtil::fullClassNameFromFullMethodName(QString::fromLatin1(Q_FUNC_INFO)));
    m_impl->moveToThread(this);
    start(QThread::InheritPriority);
}

UdpDatagramProcessorThread::~UdpDatagramProcessorThread()
{
    // The socket's notifiers belong to the UDP thread and must go there.
    QMetaObject::invokeMethod(m_impl, [impl = m_impl] { delete impl; }, Qt::BlockingQueuedConnection);
    quit();
    wait();
}

} // namespace udp_datagram_processor_impl
