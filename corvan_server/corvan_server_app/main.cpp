#include "CorvanServerApp.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

int main(int argc, char *argv[])
{
    ExecutionMonitor::setCrashHandler([](const QString &crashText) { CoreCrashReporter::onCrashReport(crashText); });
    CorvanServerApp app(argc, argv);
    int result = 0;
    // An exception out of the event loop is logged by the crash guard; the
    // result stays 0.
    ExecutionMonitor::execute([&result] { result = QCoreApplication::exec(); });
    return result;
}
