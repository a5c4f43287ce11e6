#pragma once

#include <QThread>

namespace udp_datagram_processor_impl {

class UdpDatagramProcessorImpl;

// The UDP thread: the plain event loop of a QThread, running the
// processor's implementation, started at construction.
class UdpDatagramProcessorThread : public QThread
{
public:
    UdpDatagramProcessorThread();
    // Deletes the implementation in its own thread, then ends the thread.
    ~UdpDatagramProcessorThread() override;

    UdpDatagramProcessorImpl *impl() const { return m_impl; }

private:
    UdpDatagramProcessorImpl *m_impl;
};

} // namespace udp_datagram_processor_impl
