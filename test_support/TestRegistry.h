#pragma once

#include <QTest>

#include <map>
#include <string>

// Lets the test files of a module share one program: each file's main (from
// QTEST_GUILESS_MAIN and its kin) becomes a runner registered under the
// file's name, and the program's main (TestRegistryMain.cpp) runs the one its
// first argument names. Included before each file of the module's test unit.
namespace TestRegistry {

using Runner = int (*)(int argc, char *argv[]);

inline std::map<std::string, Runner> &runners()
{
    static std::map<std::string, Runner> byName;
    return byName;
}

// The name is the file's name without folder and extension.
inline bool add(const char *file, Runner runner)
{
    std::string name(file);
    name.erase(0, name.find_last_of('/') + 1);
    name.erase(name.find_last_of('.'));
    runners().emplace(name, runner);
    return true;
}

} // namespace TestRegistry

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                            \
    static int corvanRunTest##TestObject(int argc, char *argv[])                                                       \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    [[maybe_unused]] static const bool corvanTestAdded##TestObject =                                                   \
        TestRegistry::add(__FILE__, &corvanRunTest##TestObject);
