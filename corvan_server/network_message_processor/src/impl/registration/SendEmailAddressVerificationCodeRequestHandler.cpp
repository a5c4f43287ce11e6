/*
 * Checks whether a verification mail may go out, stores a code and sends the mail, with each
 * outcome going through answer(). The time-out is armed first; then come the registration
 * settings, the user name and address, the mail settings, the limiter, the pool and the mail
 * client. A check that fails ends the work at once with its error. The mail's result arrives by
 * signal, so the handler has to live on after startAndDeleteLater() returns.
 */
#include "SendEmailAddressVerificationCodeRequestHandler.h"

#include "EmailAddressVerificationDataPool.h"
#include "EmailVerificationMailLimiter.h"
#include "mail/SmtpServerOptionsConfig.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "ServerPropertyEngine.h"
#include "SmtpClient.h"
#include "UserEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void SendEmailAddressVerificationCodeRequestHandler::startAndDeleteLater()
{
    // A child of the handler, so the timer goes with it and cannot fire for a handler that is
    // gone.
    auto *timeout = new GreenTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &GreenTimer::timeout, this, [this] { answer(SendEmailAddressVerificationCodeError::TimedOut); });
    timeout->start(TimeoutMillis);

    Engine *engine = server()->engine();
    ServerPropertyEngine *properties = engine->serverPropertyEngine();
    const UserSelfRegistrationOptions registration = properties->userSelfRegistrationOptions();
    if (!registration.isUserSelfRegistrationEnabled())
        return answer(SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled);
    if (!registration.isEmailVerificationRequired())
        return answer(SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled);
    if (engine->userEngine()->isUserNameTaken(m_request.userName(), -1))
        return answer(SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse);
    if (!engine->userEngine()->findUserByEmailAddress(m_request.emailAddress()).isNull())
        return answer(SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse);
    const SmtpServerOptions smtp = properties->smtpServerOptions();
    if (smtp.isNull())
        return answer(SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions);

    // Taken after the checks above, so that a request they turn down uses no place and is not
    // counted. Taken before the pool's add(), so that a refused mail does not replace a code that
    // is still pending. The handler itself is the sender, so the place is held until it is
    // destroyed.
    const QString refusal = EmailVerificationMailLimiter::instance(server())->take(this, tcpConnection(),
                                                                                  m_request.emailAddress());
    if (!refusal.isEmpty())
        return answer(SendEmailAddressVerificationCodeError::EmailSendingError, refusal);
    const EmailAddressVerificationData code =
        EmailAddressVerificationDataPool::instance(server())->add(m_request.userName(), m_request.emailAddress());
    // The null record means that the pool is full; its code is empty and must not be mailed.
    if (code.m_isNull)
        return answer(SendEmailAddressVerificationCodeError::UnspecifiedError);
    const EmailAddress sender(smtp.senderEmail(), smtp.senderDisplayName().isEmpty() ? QStringLiteral("Corvan Server")
                                                                                     : smtp.senderDisplayName());
    const EmailMessage mail(sender, {EmailAddress(m_request.emailAddress(), m_request.userName())},
                            QStringLiteral("Email Address Verification Code"),
                            QStringLiteral("Your verification code is: ") + code.m_verificationCode,
                            EmailMessage::PlainText);
    // A child: a mail still under way when the handler goes is dropped.
    SmtpClient *client = SmtpClient::create(SmtpServerOptionsConfig::fromOptions(smtp), QString(), this);
    // Connected before send(), so that a result reported while send() still runs is not missed.
    connect(client, &SmtpClient::mailMessageSendingFinished, this,
            [this](const QString &, const SmtpClientError &error) { onMailSent(error); });
    // A mail that could not be started is answered here; if the signal came as well, answer()
    // would ignore the second call.
    if (!client->send(mail, QString()))
        answer(SendEmailAddressVerificationCodeError::EmailSendingError, QStringLiteral("SmtpClient::send failed"));
}

// Turns the client's result into the answer. The error's number is put into the text, so a value
// of 3 gives "SmtpClient::ErrorCode: 3".
void SendEmailAddressVerificationCodeRequestHandler::onMailSent(const SmtpClientError &error)
{
    if (error.m_value == SmtpClientError::NoError)
        return answer(SendEmailAddressVerificationCodeError::NoError);
    answer(SendEmailAddressVerificationCodeError::EmailSendingError,
           QStringLiteral("SmtpClient::ErrorCode: ") + QString::number(error.m_value));
}

void SendEmailAddressVerificationCodeRequestHandler::answer(SendEmailAddressVerificationCodeError error,
                                                            const QString &errorString)
{
    // The outcome and the time-out race; the first answers.
    if (m_isAnswered)
        return;
    // Set before finalize(), so that a further call, even one made while it runs, returns above
    // and builds no second response.
    m_isAnswered = true;
    finalize(new SendEmailAddressVerificationCodeResponse(m_request.requestId(), error, errorString));
}

} // namespace network_message_processor_impl
