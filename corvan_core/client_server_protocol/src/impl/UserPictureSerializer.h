#pragma once

#include "UserPicture.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// A user picture as one record blob.
class UserPictureSerializer
{
public:
    static QByteArray toByteArray(const UserPicture &userPicture);
    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, UserPicture *userPicture);
};

} // namespace client_server_protocol_impl
