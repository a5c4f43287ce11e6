#pragma once

#include "MailMessageQueue.h"

#include <QString>

class ArgList;

namespace email_kit_impl {

// Keeps the mails a client leaves unsent in "<backup path>.mail.backup", so
// that the next client with the same path sends them.
class MailMessageQueueBackupper
{
public:
    // Writes the file atomically; nothing for an empty queue or path.
    static void backup(const QString &backupPath, const MailMessageQueue &queue);
    // The mails of the file, which is removed; empty when there is nothing
    // to take over. A file that cannot be read stays for the next client.
    static MailMessageQueue restore(const QString &backupPath);

    static QString fileName(const QString &backupPath);

private:
    static ArgList toArgList(const EmailMessage &message);
    static bool fromArgList(const ArgList &list, EmailMessage *message);
};

} // namespace email_kit_impl
