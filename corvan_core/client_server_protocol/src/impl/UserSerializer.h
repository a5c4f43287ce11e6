#pragma once

#include "User.h"

#include <QByteArray>
#include <QList>

namespace client_server_protocol_impl {

// A user as one record blob, a list of them as a list of blobs in list
// order. The password hash travels as the value holds it: callers that send
// users to clients clear it first.
class UserSerializer
{
public:
    static QByteArray toByteArray(const User &user);
    static QByteArray toByteArray(const QList<User> &users);

    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, User *user);
    static bool fromByteArray(const QByteArray &bytes, QList<User> *users);
};

} // namespace client_server_protocol_impl
