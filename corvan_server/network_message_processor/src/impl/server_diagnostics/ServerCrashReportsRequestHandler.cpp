#include "ServerCrashReportsRequestHandler.h"

#include "ApplicationLogger.h"
#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/ServerCrashReportsResponse.h"

#include <QDebug>
#include <QFile>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *ServerCrashReportsRequestHandler::handle()
{
    const QList<QFileInfo> files = ApplicationLogger::instance()->crashReportFileNames();
    QStringList reports;
    // The newest reports that fit into one frame; a report too large for a
    // frame alone is cut to what fits.
    ResponseFrameBudget budget;
    for (auto file = files.crbegin(); file != files.crend() && reports.size() < m_request.limit(); ++file) {
        QFile report(file->absoluteFilePath());
        if (!report.open(QIODevice::ReadOnly))
            continue;
        const QString head = QStringLiteral("File: ") + file->absoluteFilePath() + QStringLiteral("\r\n\r\n");
        const qint64 room = ResponseFrameBudget::MaxBytes - budget.takenBytes() - head.toUtf8().size() - 64;
        if (room <= 0)
            break;
        const QByteArray content = report.read(room);
        // One that cannot be read is left out as one that does not open:
        // its head alone would show it empty.
        if (report.error() != QFileDevice::NoError) {
            qWarning() << "Cannot read crash report:" << file->absoluteFilePath() << ";" << report.errorString();
            continue;
        }
        const QString text = head + QString::fromUtf8(content);
        if (!budget.takeText(text))
            break;
        reports.append(text);
    }
    return new ServerCrashReportsResponse(m_request.requestId(), reports);
}

} // namespace network_message_processor_impl
