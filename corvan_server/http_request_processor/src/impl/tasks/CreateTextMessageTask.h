#pragma once

#include "JsonRequestHandlerTask.h"
#include "upload/UploadedFile.h"

#include "client_server_protocol/CreateTextMessageRequest.h"

#include <QList>

namespace http_request_processor_impl {

// Posts one plain-text message into a room, then attaches the uploaded
// files to it.
class CreateTextMessageTask : public JsonRequestHandlerTask
{
    Q_OBJECT

public:
    CreateTextMessageTask(qint64 roomId, const QString &text, const QList<UploadedFile> &uploadedFiles,
                          JsonRequestHandler *handler);

    JsonResponse start() override;

    // The request that posts the message.
    static client_server_protocol::CreateTextMessageRequest request(qint64 roomId, const QString &text);
    static constexpr const char *StartFailureText = "Fail to start CreateTextMessageRequest processing";

protected slots:
    void onResponseCreated(client_server_protocol::Response *response) override;

private:
    const qint64 m_roomId;
    const QString m_text;
    const QList<UploadedFile> m_uploadedFiles;
};

} // namespace http_request_processor_impl
