#pragma once

#include "UserSessionInfo.h"
#include "UserSessionInfoList.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// A session description as one record blob, a list of them as a list of
// blobs in list order.
class UserSessionInfoSerializer
{
public:
    static QByteArray toByteArray(const UserSessionInfo &userSessionInfo);
    static QByteArray toByteArray(const UserSessionInfoList &userSessionInfos);

    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, UserSessionInfo *userSessionInfo);
    static bool fromByteArray(const QByteArray &bytes, UserSessionInfoList *userSessionInfos);
};

} // namespace client_server_protocol_impl
