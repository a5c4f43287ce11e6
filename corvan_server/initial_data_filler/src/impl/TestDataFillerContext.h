#pragma once

#include "TestDataFillerConfig.h"

#include <QDir>
#include <QObject>

class CorvanServer;

namespace initial_data_filler_impl {

// What the populators of a test-data run share: the configuration and the
// server whose engine they write through. Lives until the process ends.
class TestDataFillerContext : public QObject
{
public:
    // The configuration as read from its file in configDir.
    TestDataFillerContext(const QDir &configDir, const TestDataFillerConfig &config, CorvanServer *server);

    const QDir &configDir() const { return m_configDir; }
    CorvanServer *server() const { return m_server; }
    const TestDataFillerConfig &config() const { return m_config; }

private:
    QDir m_configDir;
    CorvanServer *m_server;
    TestDataFillerConfig m_config;
};

} // namespace initial_data_filler_impl
