#include "TextMessageFrameFit.h"

#include "AttachmentEngine.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessageFrameBudget.h"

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

} // namespace

QString TextMessageFrameFit::refusalOf(Engine *engine, const TextMessage &changed)
{
    return TextMessageFrameBudget::refusalOf(
        changed, engine->attachmentEngine()->attachmentsByTextMessageId(changed.textMessageId()));
}

QString TextMessageFrameFit::refusalWith(Engine *engine, const TextMessage &textMessage, const Attachment &attachment)
{
    AttachmentSet attachments = engine->attachmentEngine()->attachmentsByTextMessageId(textMessage.textMessageId());
    attachments.insertOrUpdate(attachment);
    return TextMessageFrameBudget::refusalOf(textMessage, attachments);
}

QString TextMessageFrameFit::refusalOfChange(Engine *engine, const TextMessage &stored, const TextMessage &changed)
{
    if (changed.properties().toByteArray().size() <= stored.properties().toByteArray().size())
        return QString();
    const AttachmentSet attachments = engine->attachmentEngine()->attachmentsByTextMessageId(changed.textMessageId());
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
    AttachmentSet attachments = engine->attachmentEngine()->attachmentsByTextMessageId(textMessage.textMessageId());
    attachments.insertOrUpdate(changed);
    return TextMessageFrameBudget::fitsAlone(textMessage, attachments) ? QString() : textMessageFrameFitRefusal();
}

} // namespace network_message_processor_impl
