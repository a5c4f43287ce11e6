/*
 * Completes a request whose behaviour all comes from the IdOnlyRequest template.
 */
#include "client_server_protocol/UserIntercomSummariesRequest.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(UserIntercomSummariesRequest);
