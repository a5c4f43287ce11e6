/*
 * Holds the new content for a text message that is named by its id. The object is filled by the
 * public constructor or by fromArgs(), and there are no setters to change it afterwards.
 */
#pragma once

#include "client_server_protocol/Request.h"

#include "TextMarkupType.h"
#include "TextMessageType.h"

namespace client_server_protocol {

// Replaces a message's type, markup, text and properties blob (unread).
class UpdateTextMessageRequest : public Request
{
public:
    // Also what fromArgs() returns for bad arguments: message id 0, regular type, plain text
    // markup and empty contents.
    UpdateTextMessageRequest() : Request(NetworkMessageType::UpdateTextMessageRequest) {}
    UpdateTextMessageRequest(qint32 requestId, qint64 textMessageId, TextMessageType textMessageType,
                             TextMarkupType textMarkupType, const QString &text, const QByteArray &properties);

    static UpdateTextMessageRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    // Returned by reference, as are the properties, so the reference must not outlive the request.
    const QString &text() const { return m_text; }
    const QByteArray &properties() const { return m_properties; }

private:
    qint64 m_textMessageId = 0;
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    QByteArray m_properties;
};

} // namespace client_server_protocol
