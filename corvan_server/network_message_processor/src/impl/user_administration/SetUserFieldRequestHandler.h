#pragma once

#include "RequestHandlerOf.h"
#include "UserChange.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

namespace network_message_processor_impl {

// The handlers that set one field of a user: find the user named by the
// request and write it back with the field changed, even when it already
// held the value. A member says only which field.
template<typename RequestClass, typename ResponseClass>
class SetUserFieldRequestHandler : public RequestHandlerOf<RequestClass>
{
public:
    using RequestHandlerOf<RequestClass>::RequestHandlerOf;

protected:
    virtual UserChange change() const = 0;

    client_server_protocol::Response *handle() override
    {
        UserEngine *users = this->server()->engine()->userEngine();
        const qint64 userId = this->m_request.userId();
        const User user = users->findUserByUserId(userId);
        if (user.isNull())
            return new ResponseClass(this->m_request.requestId(),
                                     client_server_protocol::ResponseError(EngineError::userNotFoundByUserId(userId)));
        users->updateUser(change().appliedTo(user));
        return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
