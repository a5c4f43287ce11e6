// Registers the requests that name a call by its id alone, whose shape is
// CallIdRequest.h, and their answers.
#include "client_server_protocol/AcceptCallRequest.h"
#include "client_server_protocol/EndCallRequest.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(EndCallRequest);
CORVAN_MESSAGE_CLASS(EndCallResponse);
CORVAN_MESSAGE_CLASS(AcceptCallRequest);
CORVAN_MESSAGE_CLASS(AcceptCallResponse);
