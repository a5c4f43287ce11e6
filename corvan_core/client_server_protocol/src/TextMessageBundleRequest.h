#pragma once

#include "client_server_protocol/Request.h"

#include <QMap>

namespace client_server_protocol {

// The messages of several rooms, each room from a given message id on.
class TextMessageBundleRequest : public Request
{
public:
    TextMessageBundleRequest() : Request(NetworkMessageType::TextMessageBundleRequest) {}

    // The map travels flattened to room id, smallest id, room id, ...; a
    // list of odd length is refused whole.
    static TextMessageBundleRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QMap<qint64, qint64> &roomIdToMinTextMessageIdMap() const { return m_roomIdToMinTextMessageIdMap; }

private:
    // Clients build this request; the server only decodes it.
    TextMessageBundleRequest(qint32 requestId, const QMap<qint64, qint64> &roomIdToMinTextMessageIdMap);

    QMap<qint64, qint64> m_roomIdToMinTextMessageIdMap;
};

} // namespace client_server_protocol
