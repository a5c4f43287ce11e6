#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ImportUsersRequest.h"

class Engine;

namespace network_message_processor_impl {

// An administrator's bulk import of new accounts with their rooms. It only
// creates: a record naming an existing user is skipped and nothing existing
// changes. The import announces no engine event (a large import would
// otherwise send one per user and membership to every connection); what
// keeps state by the engine's events takes it anew once (engineEventsDropped),
// and the connections of the users who existed before are told once each to
// synchronise again. What was skipped is named in a refusal; what was
// imported stays.
class ImportUsersRequestHandler final : public RequestHandlerOf<client_server_protocol::ImportUsersRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    // What an import left out: the user names of the records skipped, as
    // the records spell them, and the ids of the rooms not joined.
    struct Skipped
    {
        QStringList userNames;
        QList<qint64> roomIds;

        bool isEmpty() const { return userNames.isEmpty() && roomIds.isEmpty(); }
        QString toString() const;
    };

    // Creates the records' users in list order with their memberships and
    // those of the rooms that add new users, the engine's events muted
    // throughout and the previous state restored after, also when a storage
    // failure throws out of it. Only the events: the storage's reports still
    // reach what waits for the import's writes.
    static Skipped doImport(const QList<client_server_protocol::UserToImport> &users, Engine *engine);

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
