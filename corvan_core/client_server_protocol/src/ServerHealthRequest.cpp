/*
 * Only names the request for the message macro; its code is inherited from IdOnlyRequest.
 */
#include "client_server_protocol/ServerHealthRequest.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(ServerHealthRequest);
