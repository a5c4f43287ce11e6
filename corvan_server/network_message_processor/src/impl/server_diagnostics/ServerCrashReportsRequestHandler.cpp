#include "ServerCrashReportsRequestHandler.h"

#include "ApplicationLogger.h"
#include "client_server_protocol/ServerCrashReportsResponse.h"

#include <QFile>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *ServerCrashReportsRequestHandler::handle()
{
    const QList<QFileInfo> files = ApplicationLogger::instance()->crashReportFileNames();
    QStringList reports;
    for (auto file = files.crbegin(); file != files.crend() && reports.size() < m_request.limit(); ++file) {
        QFile report(file->absoluteFilePath());
        if (!report.open(QIODevice::ReadOnly))
            continue;
        reports.append(QStringLiteral("File: ") + file->absoluteFilePath() + QStringLiteral("\r\n\r\n")
                       + QString::fromUtf8(report.readAll()));
    }
    return new ServerCrashReportsResponse(m_request.requestId(), reports);
}

} // namespace network_message_processor_impl
