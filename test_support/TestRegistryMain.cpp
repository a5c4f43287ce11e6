#include "TestRegistry.h"

#include <cstdio>

// The main of a module's test program: runs the test file its first argument
// names with the remaining arguments.
int main(int argc, char *argv[])
{
    const auto &runners = TestRegistry::runners();
    const auto it = argc > 1 ? runners.find(argv[1]) : runners.end();
    if (it == runners.end()) {
        std::fprintf(stderr, "Usage: %s <test> [Qt Test arguments]\nTests:\n", argv[0]);
        for (const auto &[name, runner] : runners)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    argv[1] = argv[0];
    return it->second(argc - 1, argv + 1);
}
