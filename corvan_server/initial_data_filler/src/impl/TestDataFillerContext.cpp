#include "TestDataFillerContext.h"

#include <QDebug>
#include <QFileInfo>

#include <cstdlib>

namespace initial_data_filler_impl {

TestDataFillerContext::TestDataFillerContext(const QString &configPath, CorvanServer *server)
    : QObject(nullptr)
    , m_configDir(QString())
    , m_server(server)
{
    const QFileInfo configFile(configPath);
    if (!configFile.isFile()) {
        qCritical() << "Test data filler config not found:" << configFile.absoluteFilePath();
        std::exit(1);
    }
    m_configDir = QDir(configFile.path());
    m_config = TestDataFillerConfig::fromJsonConfigFile(configFile.absoluteFilePath());
}

} // namespace initial_data_filler_impl
