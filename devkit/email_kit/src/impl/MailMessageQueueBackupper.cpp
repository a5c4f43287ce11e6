/*
 * Saves unsent mails to a file as nested ArgLists and reads them back. The outer list holds one
 * entry per mail, in queue order, and toArgList and fromArgList convert a single mail in each
 * direction. Fields are known by position alone, so the two must change together. restore is all
 * or nothing: one bad entry, or a file that cannot be removed, yields an empty queue.
 */
#include "MailMessageQueueBackupper.h"

#include "ArgList.h"
#include "FileUtil.h"

#include <QDebug>
#include <QFile>

namespace email_kit_impl {

QString MailMessageQueueBackupper::fileName(const QString &backupPath)
{
    return backupPath + QStringLiteral(".mail.backup");
}

void MailMessageQueueBackupper::backup(const QString &backupPath, const MailMessageQueue &queue)
{
    if (queue.isEmpty() || backupPath.isEmpty())
        return;
    ArgList list;
    // Only the message is stored; the caller's tag is lost, as it means nothing to a later client.
    for (const MailMessageQueueItem &item : queue)
        list.appendArgList(toArgList(item.m_message));
    qInfo() << "Backupping" << queue.size() << "messages for session:" << backupPath;
    // Replaced as a whole: a failed write keeps what the file held.
    if (!FileUtil::writeAll(fileName(backupPath), list.bytes()))
        qCritical() << "Failed to create SMTP backup file:" << fileName(backupPath);
}

// The file is removed before the mails are returned, so from then on they exist only in the
// caller's queue until it backs them up again.
MailMessageQueue MailMessageQueueBackupper::restore(const QString &backupPath)
{
    if (backupPath.isEmpty())
        return {};
    const QString name = fileName(backupPath);
    QFile file(name);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Failed to open SMTP backup file:" << name;
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();

    MailMessageQueue queue;
    ArgList list;
    // Parsing stops at the first entry that fails. With three mails of which the second is
    // damaged, the first is dropped as well and the file stays, because removal comes only after a
    // full parse.
    bool isValid = ArgList::fromByteArray(bytes, &list);
    for (qint64 i = 0; isValid && i < list.size(); ++i) {
        ArgList item;
        EmailMessage message;
        isValid = list.getArgList(i, &item) && fromArgList(item, &message);
        // The empty tag is what mailMessageSendingFinished later reports for a restored mail.
        if (isValid)
            queue.append(MailMessageQueueItem(message, QString()));
    }
    if (!isValid) {
        // By size only: the mails hold verification codes.
        qCritical() << "Failed to parse serialized SMTP backup:" << name << "size:" << bytes.size();
        return {};
    }
    if (!file.remove()) {
        // Sending them now would send them again with the next client.
        qCritical() << "Failed to remove SMTP backup:" << name;
        return {};
    }
    qInfo() << "Restored" << queue.size() << "messages from previous session:" << backupPath;
    return queue;
}

// Positions: 0 sender address, 1 sender name, 2 recipients, 3 subject, 4 body, 5 body type, 6
// attachments. A recipient is a list of address and name, an attachment a list of content type,
// file name and data. Reordering them would make files already on disk unreadable or misread.
ArgList MailMessageQueueBackupper::toArgList(const EmailMessage &message)
{
    ArgList list;
    list.appendString(message.m_from.m_address);
    list.appendString(message.m_from.m_name);
    ArgList recipients;
    for (const EmailAddress &recipient : message.m_to) {
        ArgList address;
        address.appendString(recipient.m_address);
        address.appendString(recipient.m_name);
        recipients.appendArgList(address);
    }
    list.appendArgList(recipients);
    list.appendString(message.m_subject);
    list.appendString(message.m_body);
    // The enum is 32 bits wide but its values 0 and 1 fit in one byte; a value beyond 127 would
    // not survive the round trip.
    list.appendInt8(qint8(message.m_bodyType));
    ArgList attachments;
    for (const EmailAttachment &attachment : message.m_attachments) {
        ArgList entry;
        entry.appendString(attachment.m_contentType);
        entry.appendString(attachment.m_fileName);
        entry.appendByteArray(attachment.m_data);
        attachments.appendArgList(entry);
    }
    list.appendArgList(attachments);
    return list;
}

// Writes to message only after every field has been read, so a false return leaves it untouched.
bool MailMessageQueueBackupper::fromArgList(const ArgList &list, EmailMessage *message)
{
    QString fromAddress;
    QString fromName;
    ArgList recipientList;
    QString subject;
    QString body;
    qint8 bodyType = 0;
    ArgList attachmentList;
    if (!list.getString(0, &fromAddress) || !list.getString(1, &fromName) || !list.getArgList(2, &recipientList)
        || !list.getString(3, &subject) || !list.getString(4, &body) || !list.getInt8(5, &bodyType)
        || !list.getArgList(6, &attachmentList))
        return false;
    QList<EmailAddress> recipients;
    for (qint64 i = 0; i < recipientList.size(); ++i) {
        ArgList entry;
        QString address;
        QString name;
        if (!recipientList.getArgList(i, &entry) || !entry.getString(0, &address) || !entry.getString(1, &name))
            return false;
        recipients.append(EmailAddress(address, name));
    }
    // The body type is cast without a check; EmailMessage counts unknown values as plain text.
    EmailMessage result(EmailAddress(fromAddress, fromName), recipients, subject, body,
                        EmailMessage::BodyType(bodyType));
    for (qint64 i = 0; i < attachmentList.size(); ++i) {
        ArgList entry;
        QString contentType;
        QString attachmentName;
        QByteArray data;
        if (!attachmentList.getArgList(i, &entry) || !entry.getString(0, &contentType)
            || !entry.getString(1, &attachmentName) || !entry.getByteArray(2, &data))
            return false;
        // Going through the constructor applies its rules again, so an entry with empty data comes
        // back as a null attachment.
        result.addAttachment(EmailAttachment(data, attachmentName, contentType));
    }
    *message = result;
    return true;
}

} // namespace email_kit_impl
