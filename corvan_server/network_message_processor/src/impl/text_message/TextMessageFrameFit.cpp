#include "TextMessageFrameFit.h"

#include "AttachmentEngine.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessageFrameBudget.h"

#include <QCryptographicHash>

namespace network_message_processor_impl {

using client_server_protocol::TextMessageFrameBudget;

namespace {

const QString &textMessageFrameFitRefusal()
{
    static const QString text = QStringLiteral("The message is too large to be sent");
    return text;
}

// The bytes of the fields the changes below touch; the others keep their size.
qint64 textMessageFrameFitVariableBytes(const Attachment &attachment)
{
    return attachment.fileName().toUtf8().size() + attachment.fileChecksum().size();
}

// An attachment whose file is not stored yet has no SHA-1: counted with
// room for it, since the web road stores it with no check of its own.
Attachment textMessageFrameFitWithChecksumRoom(const Attachment &attachment)
{
    if (!attachment.fileChecksum().isEmpty())
        return attachment;
    return Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                      attachment.attachmentState(), attachment.fileName(), attachment.fileSize(),
                      QByteArray(QCryptographicHash::hashLength(QCryptographicHash::Sha1), '\0'),
                      attachment.properties(), attachment.createdUtcMillis(), attachment.lastModifiedUtcMillis());
}

// The message's attachments as they stand, those without a SHA-1 yet
// counted with room for it.
AttachmentSet textMessageFrameFitAttachments(Engine *engine, qint64 textMessageId)
{
    QList<Attachment> attachments = engine->attachmentEngine()->attachmentsByTextMessageId(textMessageId).attachments();
    for (Attachment &attachment : attachments)
        attachment = textMessageFrameFitWithChecksumRoom(attachment);
    return AttachmentSet(attachments);
}

} // namespace

QString TextMessageFrameFit::refusalOf(Engine *engine, const TextMessage &changed)
{
    return TextMessageFrameBudget::refusalOf(changed, textMessageFrameFitAttachments(engine, changed.textMessageId()));
}

QString TextMessageFrameFit::refusalWith(Engine *engine, const TextMessage &textMessage, const Attachment &attachment)
{
    AttachmentSet attachments = textMessageFrameFitAttachments(engine, textMessage.textMessageId());
    attachments.insertOrUpdate(textMessageFrameFitWithChecksumRoom(attachment));
    return TextMessageFrameBudget::refusalOf(textMessage, attachments);
}

QString TextMessageFrameFit::refusalOfChange(Engine *engine, const TextMessage &stored, const TextMessage &changed)
{
    if (changed.properties().toByteArray().size() <= stored.properties().toByteArray().size())
        return QString();
    const AttachmentSet attachments = textMessageFrameFitAttachments(engine, changed.textMessageId());
    return TextMessageFrameBudget::fitsAlone(changed, attachments) ? QString() : textMessageFrameFitRefusal();
}

QString TextMessageFrameFit::refusalOfChange(Engine *engine, const Attachment &stored, const Attachment &changed)
{
    if (textMessageFrameFitVariableBytes(changed) <= textMessageFrameFitVariableBytes(stored))
        return QString();
    const TextMessage textMessage =
        engine->textMessageEngine()->findTextMessageByTextMessageId(changed.textMessageId());
    if (textMessage.isNull())
        return QString();
    // A checksum set takes the room kept for it; a name that grows must
    // leave the room kept for the others'.
    const bool isChecksumSet = changed.fileChecksum() != stored.fileChecksum();
    AttachmentSet attachments =
        isChecksumSet ? engine->attachmentEngine()->attachmentsByTextMessageId(textMessage.textMessageId())
                      : textMessageFrameFitAttachments(engine, textMessage.textMessageId());
    attachments.insertOrUpdate(isChecksumSet ? changed : textMessageFrameFitWithChecksumRoom(changed));
    return TextMessageFrameBudget::fitsAlone(textMessage, attachments) ? QString() : textMessageFrameFitRefusal();
}

} // namespace network_message_processor_impl
