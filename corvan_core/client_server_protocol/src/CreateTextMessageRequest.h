#pragma once

#include "client_server_protocol/Request.h"

#include "TextMarkupType.h"
#include "TextMessageType.h"

namespace client_server_protocol {

// Posts a new message into a room, or a reply into the discussion of the
// top-level message parentTextMessageId (0: the room's main thread). The
// properties blob is carried unread.
class CreateTextMessageRequest : public Request
{
public:
    CreateTextMessageRequest() : Request(NetworkMessageType::CreateTextMessageRequest) {}
    CreateTextMessageRequest(qint32 requestId, qint64 roomId, qint64 parentTextMessageId,
                             TextMessageType textMessageType, TextMarkupType textMarkupType, const QString &text,
                             const QByteArray &properties);

    static CreateTextMessageRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString &text() const { return m_text; }
    const QByteArray &properties() const { return m_properties; }

private:
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

} // namespace client_server_protocol
