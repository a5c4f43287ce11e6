// Registers the messages of the invitation exchange, whose shapes are
// InvitationFamily.h.
#include "client_server_protocol/AcceptInviteRequest.h"
#include "client_server_protocol/DeclineInviteRequest.h"
#include "client_server_protocol/InviteAcceptedEvent.h"
#include "client_server_protocol/InviteDeclinedEvent.h"
#include "client_server_protocol/InviteReceivedEvent.h"
#include "client_server_protocol/SendInviteRequest.h"

#include "MessageCodec.h"

// The three responses have no include of their own above; they come in with the headers listed
// there. A message added to the exchange needs its line here too, since its class takes its shape
// from a template in a header.
CORVAN_MESSAGE_CLASS(SendInviteRequest);
CORVAN_MESSAGE_CLASS(SendInviteResponse);
CORVAN_MESSAGE_CLASS(InviteReceivedEvent);
CORVAN_MESSAGE_CLASS(AcceptInviteRequest);
CORVAN_MESSAGE_CLASS(AcceptInviteResponse);
CORVAN_MESSAGE_CLASS(InviteAcceptedEvent);
CORVAN_MESSAGE_CLASS(DeclineInviteRequest);
CORVAN_MESSAGE_CLASS(DeclineInviteResponse);
CORVAN_MESSAGE_CLASS(InviteDeclinedEvent);
