#pragma once

#include "CommandLineArgs.h"

class Engine;

// The administrator commands of the command line, run once at start-up on
// the engine; their outcome is logged and never stops the start-up.
class CommandLineArgsHandler
{
public:
    explicit CommandLineArgsHandler(const CommandLineArgs &commandLineArgs);

    void execute(Engine *engine) const;
    // True when the account was stored.
    bool executeCreateAdminCommand(Engine *engine) const;
    // True when the new password was handed to the engine.
    bool executeUpdateUserPasswordCommand(Engine *engine) const;

private:
    CommandLineArgs m_commandLineArgs;
};
