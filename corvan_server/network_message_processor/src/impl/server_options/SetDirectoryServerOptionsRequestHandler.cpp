/*
 * Builds the directory options record that the base handler's handle passes to the setter, taking
 * the administrator password from the request or from the stored record.
 */
#include "SetDirectoryServerOptionsRequestHandler.h"

namespace network_message_processor_impl {

DirectoryServerOptions
SetDirectoryServerOptionsRequestHandler::recordToStore(const DirectoryServerOptions &stored) const
{
    const DirectoryServerOptions &requested = m_request.directoryServerOptions();
    // The flag decides, not the text: when it is set, even an empty password replaces the stored
    // one.
    if (m_request.changeAdminPassword())
        return requested;
    return DirectoryServerOptions(requested.isDirectoryServerEnabled(), requested.hostPort(), requested.isSslEnabled(),
                                  requested.adminDn(), stored.adminPassword(), requested.baseDnForUserAuth(),
                                  requested.attrNameForUserAuth(), requested.isUserSyncEnabled(),
                                  requested.userSyncIntervalInMillis(), requested.fieldMapping());
}

} // namespace network_message_processor_impl
