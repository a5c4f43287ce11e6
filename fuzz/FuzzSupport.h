#pragma once

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdlib>

// A failed invariant ends the run, so libFuzzer keeps the input.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Decoders log every input they refuse; silence keeps the fuzzer fast and
// its output readable.
inline void silenceQtMessages()
{
    static const bool silenced = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)silenced;
}

// The one application object of a target whose code needs an event loop;
// made on the first input, under the name the target's program has.
inline void ensureCoreApplication(const char *programName)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(programName), nullptr};
    static const QCoreApplication *app = [] {
        qputenv("QT_NO_GLIB", "1");
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
}
