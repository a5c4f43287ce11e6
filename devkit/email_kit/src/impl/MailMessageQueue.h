#pragma once

#include "MailMessageQueueItem.h"

#include <QList>

namespace email_kit_impl {

// Waiting mails; the first is the next to be sent.
using MailMessageQueue = QList<MailMessageQueueItem>;

} // namespace email_kit_impl
