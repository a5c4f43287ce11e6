#pragma once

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
