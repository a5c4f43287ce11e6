#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"
#include "TextMessageFrameFit.h"

namespace network_message_processor_impl {

// The handlers that change one property of a message: find the message
// named by the request, change it, stamp it and write it back whole. A
// member says only what it changes; the reaction also stamps differently.
// Whether the property suits the message's type is not checked; whether a
// larger message still fits a response is, as for an edit of its text.
template<typename RequestClass, typename ResponseClass>
class SetTextMessagePropertyRequestHandler : public RequestHandlerOf<RequestClass>
{
public:
    using RequestHandlerOf<RequestClass>::RequestHandlerOf;

protected:
    virtual void change(TextMessage &textMessage) const = 0;

    // The changer becomes the message's only reader.
    virtual void stamp(TextMessage &textMessage) const { textMessage.touch(this->userId()); }

    client_server_protocol::Response *handle() override
    {
        TextMessageEngine *engine = this->server()->engine()->textMessageEngine();
        const qint64 textMessageId = this->m_request.textMessageId();
        const TextMessage stored = engine->findTextMessageByTextMessageId(textMessageId);
        TextMessage textMessage = stored;
        if (stored.isNull())
            return new ResponseClass(this->m_request.requestId(),
                                     client_server_protocol::ResponseError(
                                         EngineError::textMessageNotFoundByTextMessageId(textMessageId)));
        change(textMessage);
        // A value as it is stored writes nothing: the write would send the
        // whole message again to every member of its room, and take the
        // others' read marks.
        if (textMessage == stored)
            return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError());
        stamp(textMessage);
        const QString refusal = TextMessageFrameFit::refusalOfChange(this->server()->engine(), stored, textMessage);
        if (!refusal.isEmpty())
            return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError(refusal));
        engine->updateTextMessage(textMessage);
        return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
