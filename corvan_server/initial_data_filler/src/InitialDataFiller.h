#pragma once

#include <QString>

class CorvanServer;
class Engine;

// Fills an empty database on a first start: an administrator, the test
// users bob and alice with pictures, a private room of the administrator
// with each of them, the public room "Welcome!" and three greetings. The
// accounts get random passwords; the administrator's is written once to
// standard output and never logged.
class InitialDataFiller
{
public:
    InitialDataFiller(Engine *engine, bool isCloudModeEnabled);

    // Does nothing when the database holds a user. False when the test-data
    // configuration cannot be read: the start-up ends.
    static bool fillDatabaseIfEmpty(const QString &testDataFillerConfig, bool isCloudModeEnabled,
                                    CorvanServer *server);

    void fillInitialData();

private:
    Engine *m_engine;
    bool m_isCloudModeEnabled;
};
