#pragma once

#include "client_server_protocol/Response.h"

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

// The message checksum of each room of the requester. Its error never
// travels.
class TextMessageSummaryChecksumsResponse : public Response
{
public:
    TextMessageSummaryChecksumsResponse() : Response(NetworkMessageType::TextMessageSummaryChecksumsResponse) {}
    TextMessageSummaryChecksumsResponse(qint32 requestId, const QMap<qint64, QByteArray> &roomIdToChecksumMap);

    static TextMessageSummaryChecksumsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QMap<qint64, QByteArray> &roomIdToChecksumMap() const { return m_roomIdToChecksumMap; }

private:
    QMap<qint64, QByteArray> m_roomIdToChecksumMap;
};

} // namespace client_server_protocol
