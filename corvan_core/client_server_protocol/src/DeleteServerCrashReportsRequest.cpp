/*
 * Applies CORVAN_MESSAGE_CLASS to both crash report messages, which their header defines.
 */
#include "client_server_protocol/DeleteServerCrashReportsRequest.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(DeleteServerCrashReportsRequest);
CORVAN_MESSAGE_CLASS(DeleteServerCrashReportsResponse);
