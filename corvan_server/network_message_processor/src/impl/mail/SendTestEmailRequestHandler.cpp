/*
 * Builds a mail client from the stored SMTP options, sends one mail to the requested address and
 * replies once. Three paths lead to answer(): the single-shot timer, the client's finished signal
 * and a refused send(). The flag lets only the first of them through to finalize().
 */
#include "SendTestEmailRequestHandler.h"

#include "SmtpServerOptionsConfig.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "ServerPropertyEngine.h"
#include "SmtpClient.h"
#include "client_server_protocol/SendTestEmailResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void SendTestEmailRequestHandler::startAndDeleteLater()
{
    auto *timeout = new GreenTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &GreenTimer::timeout, this,
            [this] { answer(SmtpClientError(SmtpClientError::ConnectionError).description()); });
    // Started before the client exists, so the limit covers the whole attempt.
    timeout->start(TimeoutMillis);

    const SmtpServerOptions options = server()->engine()->serverPropertyEngine()->smtpServerOptions();
    const QString &recipient = m_request.recipientEmailAddress();
    const EmailMessage mail(
        EmailAddress(options.senderEmail(), options.senderDisplayName()), {EmailAddress(recipient, recipient)},
        QStringLiteral("Test Email from Corvan server"),
        QStringLiteral("If you receive this message, it means that SMTP for Corvan server settings are correct."),
        EmailMessage::PlainText);
    // A child: it goes with the handler once the answer is out.
    SmtpClient *client = SmtpClient::create(SmtpServerOptionsConfig::fromOptions(options), QString(), this);
    // Connected before send(), so an outcome signalled from within that call is not lost.
    connect(client, &SmtpClient::mailMessageSendingFinished, this,
            [this](const QString &, const SmtpClientError &error) { answer(error.description()); });
    // A refused mail is answered at once instead of leaving the requester to wait for the timer.
    if (!client->send(mail, QString()))
        answer(QStringLiteral("SmtpClient::send failed"));
}

void SendTestEmailRequestHandler::answer(const QString &errorText)
{
    // The outcome and the time-out race; the first answers.
    if (m_isAnswered)
        return;
    // Set before finalize(), so a call that comes in while the response goes out already returns
    // above.
    m_isAnswered = true;
    finalize(new SendTestEmailResponse(m_request.requestId(), errorText));
}

} // namespace network_message_processor_impl
