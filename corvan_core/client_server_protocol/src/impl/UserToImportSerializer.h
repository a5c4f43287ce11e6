#pragma once

#include "client_server_protocol/UserToImport.h"

#include <QByteArray>
#include <QList>

namespace client_server_protocol_impl {

// A user to import as one record blob, the import's list as a list of
// blobs in list order. The readers log nothing: the message that carries
// the list reports the failure.
class UserToImportSerializer
{
public:
    static QByteArray toByteArray(const client_server_protocol::UserToImport &userToImport);
    static QByteArray toByteArray(const QList<client_server_protocol::UserToImport> &usersToImport);

    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, client_server_protocol::UserToImport *userToImport);
    // Refuses bytes that are no list, an item that is no ByteArray and any
    // record that does not read.
    static bool fromByteArray(const QByteArray &bytes, QList<client_server_protocol::UserToImport> *usersToImport);
};

} // namespace client_server_protocol_impl
