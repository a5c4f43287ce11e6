/*
 * Copies the folder and the configuration, but only points to the server, which has to outlive the
 * context.
 */
#include "TestDataFillerContext.h"

namespace initial_data_filler_impl {

TestDataFillerContext::TestDataFillerContext(const QDir &configDir, const TestDataFillerConfig &config,
                                             CorvanServer *server)
    : QObject(nullptr)
    , m_configDir(configDir)
    , m_server(server)
    , m_config(config)
{
}

} // namespace initial_data_filler_impl
