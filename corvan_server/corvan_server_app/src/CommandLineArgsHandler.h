#pragma once

#include "CommandLineArgs.h"

#include <functional>

class Engine;

// The administrator commands of the command line, run once at start-up on
// the engine; their outcome is logged and never stops the start-up.
class CommandLineArgsHandler
{
public:
    // Runs report once the writes made so far are on disk (true) or lost
    // (false); may run it later, in the event loop.
    using AfterStored = std::function<void(std::function<void(bool isStored)> report)>;

    // Without afterStored an outcome is logged at once.
    explicit CommandLineArgsHandler(const CommandLineArgs &commandLineArgs, AfterStored afterStored = {});

    void execute(Engine *engine) const;
    // True when the account reads back from the engine; its log line waits
    // for the disk.
    bool executeCreateAdminCommand(Engine *engine) const;
    // True when the new password was handed to the engine.
    bool executeUpdateUserPasswordCommand(Engine *engine) const;

private:
    // The success is told only once the write is on disk; the failure
    // text, when the write is lost.
    void reportWhenStored(const QString &success, const QString &failure) const;

    CommandLineArgs m_commandLineArgs;
    AfterStored m_afterStored;
};
