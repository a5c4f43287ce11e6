#include "CorvanServerApp.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

int main(int argc, char *argv[])
{
    // Qt's own poll loop rather than GLib's: GLib wakes a thread through its
    // event pipe each time a socket notifier is switched on or off, and every
    // answer a connection writes switches one on and off again.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    ExecutionMonitor::setCrashHandler([](const QString &crashText) { CoreCrashReporter::onCrashReport(crashText); });
    CorvanServerApp app(argc, argv);
    int result = 0;
    // An exception out of the event loop is logged by the crash guard; the
    // result stays 0.
    ExecutionMonitor::execute([&result] { result = QCoreApplication::exec(); });
    // A clean stop whose last writes never reached the disk is no clean stop.
    if (!app.stop() && result == 0)
        result = 1;
    return result;
}
