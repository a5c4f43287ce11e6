/*
 * Crashes the server in the thread that the request names, and answers if the process still runs
 * afterwards.
 */
#include "SimulateServerCrashRequestHandler.h"

#include "ExecutionMonitor.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

enum SimulatedCrashThread : qint8 { SimulatedCrashInMainThread = 0, SimulatedCrashInWorkerThread = 1 };

} // namespace

// Overrides the start itself instead of handle, so it has to pass its response to finalize on its
// own.
void SimulateServerCrashRequestHandler::startAndDeleteLater()
{
    switch (m_request.crashThreadType()) {
    case SimulatedCrashInMainThread:
        ExecutionMonitor::simulateCrashInCurrentThread();
        break;
    case SimulatedCrashInWorkerThread:
        ExecutionMonitor::simulateCrashInWorkerThread();
        break;
    default:
        break;
    }
    finalize(new SimulateServerCrashResponse(m_request.requestId(), ResponseError()));
}

} // namespace network_message_processor_impl
