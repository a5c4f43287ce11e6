/*
 * Applies the message class macro to a request defined wholly in its header.
 */
#include "client_server_protocol/UserPicturesChecksumRequest.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(UserPicturesChecksumRequest);
