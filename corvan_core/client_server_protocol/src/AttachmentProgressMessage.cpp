// Registers the two progress messages of an attachment's file, whose shape
// is AttachmentProgressMessage.h.
#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"
#include "client_server_protocol/AttachmentUploadProgressEvent.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(AttachmentUploadProgressEvent);
CORVAN_MESSAGE_CLASS(AttachmentChecksumCalculationProgressBroadcast);
